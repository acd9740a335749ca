/*
 * Runs the seven groups of import tests in a fixed order under one QCoreApplication, passing each
 * the same arguments, and exits with the sum of what the groups return.
 */
#include <QCoreApplication>

int runLayoutFilesTests(int argc, char** argv);
int runImportFileExcerptTests(int argc, char** argv);
int runImportLineTests(int argc, char** argv);
int runVorlenConnectionTests(int argc, char** argv);
int runStageOneTests(int argc, char** argv);
int runRealPackageTests(int argc, char** argv);
int runStageTwoTests(int argc, char** argv);

int main(int argc, char** argv)
{
    // Built first so it exists for every group that follows.
    QCoreApplication app(argc, argv);
    int failed = 0;
    failed += runLayoutFilesTests(argc, argv);
    failed += runImportFileExcerptTests(argc, argv);
    failed += runImportLineTests(argc, argv);
    failed += runVorlenConnectionTests(argc, argv);
    failed += runStageOneTests(argc, argv);
    failed += runRealPackageTests(argc, argv);
    failed += runStageTwoTests(argc, argv);
    return failed;
}
