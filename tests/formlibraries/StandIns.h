#pragma once

#include "tests/import/FakeViews.h"

#include "app/session/FormResolver.h"

#include "platform/forms/Form.h"
#include "platform/forms/FormNames.h"

#include <QString>
#include <QStringList>

class QShowEvent;

// Forms of the other form library, standing in for it so that each library is
// linked and driven without the other. Each records what happens to it, in order,
// into formEvents(): "load frmAbout", "modal frmAbout over frmmain", "show frmAbout",
// "unload frmAbout".
QStringList& formEvents();

class StandInForm : public forms::Form
{
public:
    explicit StandInForm(const char* name);

protected:
    void formLoad() override;
    void formUnload() override;
    void showEvent(QShowEvent* event) override;
};

// One form class per name, so that each has a default instance of its own.
template <class Name> class StandIn : public StandInForm
{
public:
    StandIn() : StandInForm(Name::text) {}
};

// The main window as the login reaches it: a form and the import's recording view,
// with the two captions the login sets.
class StandInMainWindow : public StandInForm, public FakeMainWindow
{
public:
    StandInMainWindow() : StandInForm(forms::formnames::frmmain) {}
    QString tarnbyVersion, userLoggedIn;
    void setLblTarnbyVersion(const QString& caption) override { tarnbyVersion = caption; }
    void setLblUserloggedin(const QString& caption) override { userLoggedIn = caption; }
};

// The settings form as the main window reaches it.
class StandInSettingsForm : public StandInForm, public FakeSettingsForm
{
public:
    StandInSettingsForm() : StandInForm(forms::formnames::frmSettings) {}
};

// Installs the stand-in of Name into the session's forms.
template <class Name> void installStandIn(session::ProgramForms& forms)
{
    forms.install(Name::text, session::defaultInstanceEntry<StandIn<Name>>());
}

#define STAND_IN_NAME(Name)                                                                                  \
    struct Name                                                                                              \
    {                                                                                                        \
        static constexpr const char* text = forms::formnames::Name;                                          \
    }
