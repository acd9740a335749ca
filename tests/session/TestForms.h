/*
 * Test doubles for the four windows the import reports to: each class is both a real `forms::Form`
 * widget and the matching `importer` view interface, so the session can drive it like a production
 * form. Most inline setters only store their argument in a public field or map, where a test reads
 * back the last value the import sent. `FormCounts` gives each class its own static load and
 * unload counters, which outlive the form instances. Tests can therefore check how often a form
 * was reloaded after its default instance was unloaded.
 */
#pragma once

#include "app/import/ErrorListView.h"
#include "app/import/ImportLogView.h"
#include "app/import/MainWindowView.h"
#include "app/import/SettingsFormView.h"

#include "platform/forms/Form.h"

#include <QMap>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTreeWidget;
class QWidget;

namespace session {
class ProgramSession;
}

// Small stand-ins of the four windows the import reports to, real widgets named
// after their controls, each counting its loads and unloads. registerTestForms
// installs their default instances into a session's views.
template <class F> struct FormCounts
{
    // Each instantiation with a different `F` has its own pair of statics, so every form counts
    // separately. Being `inline static`, they need no out-of-line definition. They keep their
    // values across tests in one process unless something resets them.
    static inline int loads = 0;
    static inline int unloads = 0;
};

// Passing the class itself to `FormCounts` makes `loads` and `unloads` inside this class refer to
// this form's own counters.
class TestMainWindow : public forms::Form, public importer::MainWindowView, public FormCounts<TestMainWindow>
{
public:
    TestMainWindow();

    QLineEdit* txtImportFileBox;
    QLineEdit* TxtLineNo;
    QLineEdit* TxtCurrentLine;
    QLabel* lblStatus;
    QLabel* LblCorvelVersion;
    QLabel* lblconame;
    QLabel* lblVersionBox;
    QProgressBar* ValidationProgressBar;
    // Keyed by toolbar button index. A button never set has no entry, and `QMap::value` then
    // returns false or an empty string.
    QMap<int, bool> toolbarEnabled;
    QMap<int, QString> toolbarCaption;
    // Each flag holds only the last value received, starting false before any call.
    bool errorsFound = false, noErrorFound = false, imgRed = false;
    bool mnuFilenew = false, mnuFileViewErrors = false, mnuFileStartImport = false;
    QString mnuFileStartImportCaption, clipPlayed;

    void setToolbarButtonEnabled(int index, bool enabled) override { toolbarEnabled[index] = enabled; }
    void setToolbarButtonCaption(int index, const QString& caption) override
    {
        toolbarCaption[index] = caption;
    }
    QString txtImportFile() const override;
    void setTxtImportFile(const QString& text) override;
    void setTxtLineNo(const QString& text) override;
    void setTxtCurrentLine(const QString& text) override;
    void setLblStatus(const QString& caption) override;
    void setValidationProgressBarValue(int value) override;
    void setValidationProgressBarMax(int maximum) override;
    void setValidationProgressBarVisible(bool visible) override;
    void playAnimation1(const QString& clipPath) override { clipPlayed = clipPath; }
    // These two calls are accepted and ignored, so a test cannot observe them.
    void stopAnimation1() override {}
    void setAnimation1Visible(bool) override {}
    // The second argument is dropped; only the visibility is recorded.
    void setErrorsFoundIMG(bool visible, bool) override { errorsFound = visible; }
    void setNoErrorFoundIMG(bool visible, bool) override { noErrorFound = visible; }
    void setImgRedVisible(bool visible) override { imgRed = visible; }
    void setMnuFilenewEnabled(bool enabled) override { mnuFilenew = enabled; }
    void setMnuFileViewErrorsEnabled(bool enabled) override { mnuFileViewErrors = enabled; }
    void setMnuFileStartImportEnabled(bool enabled) override { mnuFileStartImport = enabled; }
    void setMnuFileStartImportCaption(const QString& caption) override
    {
        mnuFileStartImportCaption = caption;
    }
    QString lblCorvelVersion() const override;
    void setLblCorvelVersion(const QString& caption) override;
    void setLblconame(const QString& caption) override;
    QString lblVersion() const override;
    void setLblVersion(const QString& caption) override;

protected:
    // Shows the package version of the stored company, as the main window's load does.
    void formLoad() override;
    // Counts the unload only; nothing else of the form's state is cleared here.
    void formUnload() override { ++unloads; }
};

class TestImportLog : public forms::Form, public importer::ImportLogView, public FormCounts<TestImportLog>
{
public:
    TestImportLog();

    QPlainTextEdit* txtImportTextBox;

    QString txtImportText() const override;
    void setTxtImportText(const QString& text) override;
    void appendTxtImportText(const QString& text) override;
    // Routes the view's `show` to the widget's own `QWidget::show`, so the import making the log
    // visible really shows this widget.
    void show() override { QWidget::show(); }

protected:
    // Displays the session's log, as a reloaded log window must.
    void formLoad() override;
    void formUnload() override { ++unloads; }
};

class TestErrorList : public forms::Form, public importer::ErrorListView, public FormCounts<TestErrorList>
{
public:
    TestErrorList();

    QTreeWidget* ListView1;
    // Static, so it counts `showModal` calls from every instance and survives the form's unload
    // and reload.
    static inline int modalShown = 0;
    // The window the list was modal over, as its transient parent showed it.
    static inline QWidget* shownOver = nullptr;

    void clearListView1() override;
    // Reports the rows in `ListView1`, which `clearListView1` empties and `addListView1Row`
    // extends.
    int32_t listView1Count() const override;
    void addListView1Row(int32_t position, const QString& description, const QString& lineNo,
                         const QString& column, const QString& value) override;
    // Modal over the main window; the user closes it at once.
    void showModal() override;

protected:
    // Unlike the other three forms, this load only counts and fills nothing, so a reloaded error
    // list starts empty.
    void formLoad() override { ++loads; }
    void formUnload() override { ++unloads; }
};

class TestSettingsForm : public forms::Form,
                         public importer::SettingsFormView,
                         public FormCounts<TestSettingsForm>
{
public:
    TestSettingsForm();

    QLineEdit* TxtDatapath;
    QLineEdit* TxtHiddenVersion;
    QLineEdit* txthiddencompanynameBox;
    QLineEdit* txtUserNameBox;
    QLineEdit* txtPasswordBox;
    QCheckBox* CbxCustomerPricing;
    QCheckBox* Cbxoverridevorlenproductdescription;
    QCheckBox* Cbxtakevorlenpriceifpricezero;

    QString txtDatapath() const override;
    void setTxtDatapath(const QString& text) override;
    QString txtHiddenVersion() const override;
    QString txthiddencompanyname() const override;
    QString txtUserName() const override;
    QString txtPassword() const override;
    // The three checkbox readers return an `int` rather than a bool, as the settings view declares
    // them.
    int cbxCustomerPricing() const override;
    int cbxoverridevorlenproductdescription() const override;
    int cbxtakevorlenpriceifpricezero() const override;

protected:
    // Reads the stored settings into the boxes.
    void formLoad() override;
    void formUnload() override { ++unloads; }
};

// Sets up the session's views to reach these forms' default instances.
void registerTestForms(session::ProgramSession& session);
// Unloads all four forms and lets their deletion happen.
void unloadTestForms();
void resetFormCounts();
