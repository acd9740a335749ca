#pragma once

// The names filesech is created by: what a caller needs without linking the
// in-process library (target drivewalk_ids).
namespace drivewalk {

inline constexpr const char* FilesechClassId = "{2B86759F-DA98-477F-A5BC-7C2F77880A3A}";
inline constexpr const char* FilesechInterfaceId = "{42F5654D-816F-4C2F-8C74-FA5963B1FA7A}";
inline constexpr const char* FilesechProgId = "Drivewalk.filesech";

} // namespace drivewalk
