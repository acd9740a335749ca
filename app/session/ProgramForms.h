#pragma once

#include <functional>
#include <map>
#include <string>

namespace forms {
class Form;
}

// The program's forms by name ("frmmain", "frmSettings", ...). Each form library
// installs the forms it builds (FormResolver.h: defaultInstanceEntry); a form of
// another library is loaded, shown and unloaded only through here, so the two form
// libraries never link each other.
namespace session {

class ProgramForms
{
public:
    struct Entry
    {
        std::function<forms::Form&()> get; // the default instance, loaded hidden when not loaded
        std::function<bool()> isLoaded;
        std::function<bool()> exists; // made and not yet deleted (its unload perhaps under way)
        std::function<void()> unload;
    };

    // Installs a form under its name and returns what was installed before (empty
    // to remove it).
    Entry install(const std::string& name, Entry entry);
    bool installed(const std::string& name) const;

    // The form's default instance, loaded hidden when it is not loaded. A form
    // nobody installed raises std::logic_error: a wiring fault of the program.
    forms::Form& get(const std::string& name) const;
    // A form nobody installed was never loaded: false, and unload does nothing.
    bool isLoaded(const std::string& name) const;
    bool exists(const std::string& name) const;
    void unload(const std::string& name) const;

private:
    const Entry* find(const std::string& name) const;

    std::map<std::string, Entry> m_entries;
};

} // namespace session
