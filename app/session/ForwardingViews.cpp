/*
 * Gives the session's views their bodies. Each forwarding call resolves its form afresh through
 * the view's ViewResolver and passes the arguments on unchanged, so no form reference is kept
 * between calls. The import log is the exception: it keeps the text itself, and while held it
 * collects appends in m_notShown and hands them to the form in a single append later. Throughout
 * the log code the form is resolved before m_text changes. That way a form loaded by the
 * resolution displays the text as it stood, and then receives only the change.
 */
#include "app/session/ForwardingViews.h"

#include <stdexcept>
#include <string>

namespace session {

// Called by ViewResolver::operator() when no resolver is installed; the message names the form so
// the missing installation can be found.
void throwUnresolvedView(const char* formName)
{
    throw std::logic_error(std::string("no form is registered for ") + formName);
}

// Every ForwardingMainWindow member follows one pattern: form() either throws std::logic_error (no
// resolver) or yields the current default instance, loading it hidden if needed, and the call goes
// straight on to it.
void ForwardingMainWindow::setToolbarButtonEnabled(int index, bool enabled)
{
    form().setToolbarButtonEnabled(index, enabled);
}
void ForwardingMainWindow::setToolbarButtonCaption(int index, const QString& caption)
{
    form().setToolbarButtonCaption(index, caption);
}
QString ForwardingMainWindow::txtImportFile() const
{
    return form().txtImportFile();
}
void ForwardingMainWindow::setTxtImportFile(const QString& text)
{
    form().setTxtImportFile(text);
}
void ForwardingMainWindow::setTxtLineNo(const QString& text)
{
    form().setTxtLineNo(text);
}
void ForwardingMainWindow::setTxtCurrentLine(const QString& text)
{
    form().setTxtCurrentLine(text);
}
void ForwardingMainWindow::setLblStatus(const QString& caption)
{
    form().setLblStatus(caption);
}
void ForwardingMainWindow::setValidationProgressBarValue(int value)
{
    form().setValidationProgressBarValue(value);
}
void ForwardingMainWindow::setValidationProgressBarMax(int maximum)
{
    form().setValidationProgressBarMax(maximum);
}
void ForwardingMainWindow::setValidationProgressBarVisible(bool visible)
{
    form().setValidationProgressBarVisible(visible);
}
void ForwardingMainWindow::playAnimation1(const QString& clipPath)
{
    form().playAnimation1(clipPath);
}
void ForwardingMainWindow::stopAnimation1()
{
    form().stopAnimation1();
}
void ForwardingMainWindow::setAnimation1Visible(bool visible)
{
    form().setAnimation1Visible(visible);
}
void ForwardingMainWindow::setErrorsFoundIMG(bool visible, bool enabled)
{
    form().setErrorsFoundIMG(visible, enabled);
}
void ForwardingMainWindow::setNoErrorFoundIMG(bool visible, bool enabled)
{
    form().setNoErrorFoundIMG(visible, enabled);
}
void ForwardingMainWindow::setImgRedVisible(bool visible)
{
    form().setImgRedVisible(visible);
}
void ForwardingMainWindow::setMnuFilenewEnabled(bool enabled)
{
    form().setMnuFilenewEnabled(enabled);
}
void ForwardingMainWindow::setMnuFileViewErrorsEnabled(bool enabled)
{
    form().setMnuFileViewErrorsEnabled(enabled);
}
void ForwardingMainWindow::setMnuFileStartImportEnabled(bool enabled)
{
    form().setMnuFileStartImportEnabled(enabled);
}
void ForwardingMainWindow::setMnuFileStartImportCaption(const QString& caption)
{
    form().setMnuFileStartImportCaption(caption);
}
QString ForwardingMainWindow::lblCorvelVersion() const
{
    return form().lblCorvelVersion();
}
void ForwardingMainWindow::setLblCorvelVersion(const QString& caption)
{
    form().setLblCorvelVersion(caption);
}
void ForwardingMainWindow::setLblconame(const QString& caption)
{
    form().setLblconame(caption);
}
QString ForwardingMainWindow::lblVersion() const
{
    return form().lblVersion();
}
void ForwardingMainWindow::setLblVersion(const QString& caption)
{
    form().setLblVersion(caption);
}
void ForwardingMainWindow::setLblTarnbyVersion(const QString& caption)
{
    form().setLblTarnbyVersion(caption);
}
void ForwardingMainWindow::setLblUserloggedin(const QString& caption)
{
    form().setLblUserloggedin(caption);
}

// Reads the kept copy, so asking for the log never loads or touches the form.
QString ForwardingImportLog::txtImportText() const
{
    return m_text;
}

void ForwardingImportLog::setTxtImportText(const QString& text)
{
    // A full replacement supersedes any held end; keeping it would let showHeldText append stale
    // text later.
    m_notShown.clear();
    importer::ImportLogView& shown = form();
    m_text = text;
    shown.setTxtImportText(m_text);
}

void ForwardingImportLog::appendTxtImportText(const QString& text)
{
    // While held, the form is not resolved at all; the text grows in both strings so that m_text
    // stays exact for readers.
    if (m_held) {
        m_text += text;
        m_notShown += text;
        return;
    }
    // Held text is flushed first so the form receives the appends in the order they were made.
    showHeldText();
    importer::ImportLogView& shown = form();
    m_text += text;
    shown.appendTxtImportText(text);
}

void ForwardingImportLog::show()
{
    // Flushed before showing so the visible form holds the whole log.
    showHeldText();
    form().show();
}

void ForwardingImportLog::setHeld(bool held)
{
    // Only releasing flushes; setting held to true again hands nothing over.
    m_held = held;
    if (!held)
        showHeldText();
}

void ForwardingImportLog::showHeldText()
{
    if (m_notShown.isEmpty())
        return;
    // Example: m_text "AB" with m_notShown "B". The chop leaves "A", a form loaded by form()
    // displays "A", m_text becomes "AB" again, and the form is given "B", so it never shows "B"
    // twice.
    const QString added = std::exchange(m_notShown, {});
    // A form loaded by this call shows the text without the held end, then gets it.
    m_text.chop(added.size());
    importer::ImportLogView& shown = form();
    m_text += added;
    shown.appendTxtImportText(added);
}

void ForwardingErrorList::clearListView1()
{
    form().clearListView1();
}
// Unlike the log text, the count is read from the form, so calling this may load the error list
// form hidden.
int32_t ForwardingErrorList::listView1Count() const
{
    return form().listView1Count();
}
void ForwardingErrorList::addListView1Row(int32_t position, const QString& description, const QString& lineNo,
                                          const QString& column, const QString& value)
{
    form().addListView1Row(position, description, lineNo, column, value);
}
void ForwardingErrorList::showModal()
{
    form().showModal();
}

// The settings getters read the form's controls at each call, so they return whatever the form
// shows now.
QString ForwardingSettingsForm::txtDatapath() const
{
    return form().txtDatapath();
}
void ForwardingSettingsForm::setTxtDatapath(const QString& text)
{
    form().setTxtDatapath(text);
}
QString ForwardingSettingsForm::txtHiddenVersion() const
{
    return form().txtHiddenVersion();
}
QString ForwardingSettingsForm::txthiddencompanyname() const
{
    return form().txthiddencompanyname();
}
QString ForwardingSettingsForm::txtUserName() const
{
    return form().txtUserName();
}
QString ForwardingSettingsForm::txtPassword() const
{
    return form().txtPassword();
}
int ForwardingSettingsForm::cbxCustomerPricing() const
{
    return form().cbxCustomerPricing();
}
int ForwardingSettingsForm::cbxoverridevorlenproductdescription() const
{
    return form().cbxoverridevorlenproductdescription();
}
int ForwardingSettingsForm::cbxtakevorlenpriceifpricezero() const
{
    return form().cbxtakevorlenpriceifpricezero();
}
QString ForwardingSettingsForm::textSourcePath() const
{
    return form().textSourcePath();
}
QString ForwardingSettingsForm::textSuccessPath() const
{
    return form().textSuccessPath();
}
QString ForwardingSettingsForm::textErrorLogPath() const
{
    return form().textErrorLogPath();
}
void ForwardingSettingsForm::setCbxCustomerPricingVisible(bool visible)
{
    form().setCbxCustomerPricingVisible(visible);
}
void ForwardingSettingsForm::setCbxCustomerPricing(int value)
{
    form().setCbxCustomerPricing(value);
}
void ForwardingSettingsForm::setTxtConfigPath(const QString& text)
{
    form().setTxtConfigPath(text);
}

} // namespace session
