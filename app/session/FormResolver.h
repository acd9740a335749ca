#pragma once

#include "app/session/ProgramForms.h"

#include "platform/forms/DefaultInstance.h"

#include <functional>

// What a form library installs into the session: for each form it builds, a
// resolver into the view the import uses (the form's default instance at each call,
// loaded hidden when it is not loaded) and its entry in the program's forms.
//   session.errorList().form.install(session::defaultInstanceOf<importer::ErrorListView, FrmErrlog>());
//   session.programForms().install("FrmErrlog", session::defaultInstanceEntry<FrmErrlog>());
// A form that displays the import log shows ProgramSession::importLog().text() in
// its load handler and then only follows the calls it gets.
namespace session {

template <class View, class F> std::function<View&()> defaultInstanceOf()
{
    return []() -> View& { return forms::DefaultInstance<F>::get(); };
}

template <class F> ProgramForms::Entry defaultInstanceEntry()
{
    using Instance = forms::DefaultInstance<F>;
    return {[]() -> forms::Form& { return Instance::get(); }, [] { return Instance::isLoaded(); },
            [] { return Instance::exists(); }, [] { Instance::unload(); }};
}

} // namespace session
