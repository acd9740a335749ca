#include "app/setup/SetupForms.h"

#include "app/session/FormResolver.h"
#include "app/session/ProgramSession.h"
#include "app/setup/FrmFileStructure.h"
#include "app/setup/frmAbout.h"
#include "app/setup/frmDirPath.h"
#include "app/setup/frmLogin.h"
#include "app/setup/frmSettings.h"
#include "app/setup/frmSplash.h"

#include "platform/forms/FormNames.h"

namespace setup {

void registerForms(session::ProgramSession& session)
{
    session.settingsForm().form.install(
        session::defaultInstanceOf<importer::SettingsFormView, frmSettings>());
    settingsOptionsForm().install(session::defaultInstanceOf<SettingsOptions, frmSettings>());
    session::ProgramForms& forms = session.programForms();
    forms.install(forms::formnames::frmLogin, session::defaultInstanceEntry<frmLogin>());
    forms.install(forms::formnames::frmSettings, session::defaultInstanceEntry<frmSettings>());
    forms.install(forms::formnames::frmSplash, session::defaultInstanceEntry<frmSplash>());
    forms.install(forms::formnames::frmAbout, session::defaultInstanceEntry<frmAbout>());
    forms.install(forms::formnames::frmDirPath, session::defaultInstanceEntry<frmDirPath>());
    forms.install(forms::formnames::FrmFileStructure, session::defaultInstanceEntry<FrmFileStructure>());

    // Save reads the editor's field boxes through its default instance, which loads
    // it hidden from the layout files when it is not loaded (or was loaded from
    // another folder or for the other import mode).
    frmSettings::FileStructureEditor& editor = frmSettings::fileStructureEditor();
    editor.fieldTexts = [] {
        const FrmFileStructure& structure = FrmFileStructure::current();
        QStringList texts;
        for (int i = 1; i <= FrmFileStructure::FieldCount; ++i)
            texts << structure.TxtField(i);
        return texts;
    };
    editor.showModal = [](QWidget* owner) { FrmFileStructure::current().showModal(owner); };
}

} // namespace setup
