/*
 * Gives the two log windows their common base. It finds the shared printer row by object name,
 * fills the printer combo on load and stores the chosen printer on unload. It also lays the row
 * out from the bottom-right corner in twips and turns a window close into a hide. Derived forms
 * call connectSharedControls after setupUi, supply Form_Resize for their own controls and may hook
 * loaded(). formLoad runs loaded() before the first layout, and resize events lay out again only
 * once the form is loaded.
 */
#include "app/mainwindow/LogViewerForm.h"

#include "app/mainwindow/EditorOrViewer.h"
#include "app/mainwindow/ImportLogPrinting.h"
#include "app/session/ProgramSession.h"

#include "platform/forms/HandlerBoundary.h"
#include "platform/forms/Twips.h"
#include "platform/settings/SettingsStore.h"
#include "platform/shell/Printers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace mainwindow {

namespace {

const QString DefaultPrinterKey = QStringLiteral("DefaultPrinter");

template <class W> W* sharedControl(QWidget* form, const char* name)
{
    // The lookup goes by object name, so each form's designer file must give these controls the
    // same names. A missing one trips the assertion in debug builds and leaves a null pointer
    // otherwise.
    W* control = form->findChild<W*>(QLatin1String(name));
    Q_ASSERT(control);
    return control;
}

int findPrinter(const QComboBox* combo, const QString& name)
{
    // The match is exact and case-sensitive, and the result is -1 when no item has the name.
    return combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace

QWidget* LogViewerForm::mainWindowWidget()
{
    session::ProgramSession* s = session::ProgramSession::current();
    if (!s || !s->mainWindow().form.installed())
        return nullptr;
    // Returns null when there is no session, no installed main window form, or a form that is not
    // a QWidget.
    return dynamic_cast<QWidget*>(&s->mainWindow().form());
}

int32_t widthTwips(const QWidget* widget)
{
    return forms::pixelsToTwips(widget->width());
}
int32_t heightTwips(const QWidget* widget)
{
    return forms::pixelsToTwips(widget->height());
}

void moveTwips(QWidget* control, int32_t left, int32_t top)
{
    control->move(forms::twipsToPixels(left), forms::twipsToPixels(top));
}

void LogViewerForm::connectSharedControls()
{
    m_lblPrinter = sharedControl<QLabel>(this, "lblPrinter");
    m_cmbPrinter = sharedControl<QComboBox>(this, "cmbPrinter");
    m_btnPrint = sharedControl<QPushButton>(this, "btnPrint");
    m_CmdOpeninNotePad = sharedControl<QPushButton>(this, "CmdOpeninNotePad");
    m_btnClose = sharedControl<QPushButton>(this, "btnClose");
    // Only a choice the user makes counts as a change; filling the list does not.
    using forms::connectHandler;
    connectHandler(m_cmbPrinter, &QComboBox::activated, this, QStringLiteral("cmbPrinter_Click"),
                   [this] { m_printerChosenByUser = true; });
    connectHandler(m_btnPrint, &QPushButton::clicked, this, QStringLiteral("btnPrint_Click"),
                   [this] { btnPrint_Click(); });
    connectHandler(m_CmdOpeninNotePad, &QPushButton::clicked, this, QStringLiteral("CmdOpeninNotePad_Click"),
                   [this] { CmdOpeninNotePad_Click(); });
    connectHandler(m_btnClose, &QPushButton::clicked, this, QStringLiteral("btnClose_Click"),
                   [this] { btnClose_Click(); });
}

void LogViewerForm::formLoad()
{
    const shell::PrinterCatalog& catalog = shell::printers();
    m_cmbPrinter->clear();
    m_cmbPrinter->addItems(catalog.printerNames());
    // When the default printer is not in the list, the index is -1 and nothing is selected until a
    // stored name matches.
    m_cmbPrinter->setCurrentIndex(findPrinter(m_cmbPrinter, catalog.defaultPrinterName()));
    // A stored name that is no installed printer leaves the default printer shown,
    // which is also the one printing then uses.
    const int stored = findPrinter(m_cmbPrinter, settings::readSetting(DefaultPrinterKey));
    if (stored >= 0)
        m_cmbPrinter->setCurrentIndex(stored);
    // This is reset after the combo is filled, so each load starts with no user choice counted.
    m_printerChosenByUser = false;
    loaded();
    Form_Resize();
}

void LogViewerForm::formUnload()
{
    if (m_printerChosenByUser)
        settings::writeSetting(DefaultPrinterKey, m_cmbPrinter->currentText());
}

void LogViewerForm::closeEvent(QCloseEvent* event)
{
    // The close is ignored so the window's close button never destroys or unloads the form.
    // btnClose_Click hides it instead, and its contents stay.
    event->ignore();
    btnClose_Click();
}

void LogViewerForm::resizeEvent(QResizeEvent* event)
{
    forms::Form::resizeEvent(event);
    // Resizes that arrive before formLoad are skipped; formLoad does the first layout itself.
    if (isFormLoaded())
        Form_Resize();
}

void LogViewerForm::layOutSharedRow(bool moveOpenInNotepad)
{
    const int32_t width = widthTwips(this);
    const int32_t height = heightTwips(this);
    // Each control keeps its size and is placed by its gaps from the right and bottom edges. For
    // example, a 1200-twip Close button in a 9000-twip-wide form goes to left 9000 - 1200 - 120 =
    // 7680.
    const auto place = [&](QWidget* control, int32_t fromRight, int32_t fromBottom) {
        moveTwips(control, width - widthTwips(control) - fromRight,
                  height - heightTwips(control) - fromBottom);
    };
    place(m_btnClose, 120, 200);
    place(m_btnPrint, 1620, 200);
    place(m_cmbPrinter, 3620, 210);
    place(m_lblPrinter, 6020, 210);
    if (moveOpenInNotepad)
        place(m_CmdOpeninNotePad, 7400, 200);
}

void LogViewerForm::btnClose_Click()
{
    hide();
}

void LogViewerForm::btnPrint_Click()
{
    printImportLog(m_cmbPrinter->currentText());
}

void LogViewerForm::CmdOpeninNotePad_Click()
{
    if (session::ProgramSession* s = session::ProgramSession::current())
        openImportLogInEditor(s->importLog().text(), this);
}

} // namespace mainwindow
