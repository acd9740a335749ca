#pragma once

// The names DoSecurity is created by, and the key it reads: what a caller needs
// without linking the in-process library (target keelbox_ids).
namespace keelbox {

inline constexpr const char* DoSecurityClassId = "{D1F9989D-5E70-4BC0-BED5-1581A4A299B7}";
inline constexpr const char* DoSecurityInterfaceId = "{E7659EC9-C780-4CC8-9D6D-F6366666FC1A}";
inline constexpr const char* DoSecurityProgId = "Keelbox.DoSecurity";
// The key every value is read from, machine hive first, then the user hive.
inline constexpr const char* ConfigKeyPath = "Software\\Dunmere\\Config";

} // namespace keelbox
