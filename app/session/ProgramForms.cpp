/*
 * Keeps a map from form name to four callbacks and passes each query to the callbacks of the named
 * entry. install swaps an entry in, or removes the name when the new entry's get is empty, and
 * hands back the entry it replaced.
 */
#include "app/session/ProgramForms.h"

#include <stdexcept>
#include <utility>

namespace session {

ProgramForms::Entry ProgramForms::install(const std::string& name, Entry entry)
{
    Entry previous;
    // The old entry is moved out before the name is replaced or erased, so the caller gets it back
    // in either case.
    if (auto it = m_entries.find(name); it != m_entries.end())
        previous = std::move(it->second);
    // An entry without get removes the name, so find() never yields an entry whose get is empty.
    if (entry.get)
        m_entries[name] = std::move(entry);
    else
        m_entries.erase(name);
    return previous;
}

bool ProgramForms::installed(const std::string& name) const
{
    return find(name) != nullptr;
}

forms::Form& ProgramForms::get(const std::string& name) const
{
    const Entry* entry = find(name);
    if (!entry)
        throw std::logic_error("no form is registered for " + name);
    return entry->get();
}

bool ProgramForms::isLoaded(const std::string& name) const
{
    const Entry* entry = find(name);
    return entry && entry->isLoaded();
}

bool ProgramForms::exists(const std::string& name) const
{
    const Entry* entry = find(name);
    return entry && entry->exists();
}

void ProgramForms::unload(const std::string& name) const
{
    if (const Entry* entry = find(name))
        entry->unload();
}

const ProgramForms::Entry* ProgramForms::find(const std::string& name) const
{
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

} // namespace session
