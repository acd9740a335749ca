/*
 * Serves filesech as the in-process server's single class, created fresh for each request, with
 * liveObjects as the count that each filesech takes into its lock on construction.
 */
#include "utilities/drivewalk/DrivewalkServer.h"

#include "utilities/drivewalk/filesech.h"

#include "platform/automation/InprocServer.h"

namespace drivewalk {

int32_t& liveObjects()
{
    // A function-local static, so the count exists before the first served object is created.
    static int32_t count = 0;
    return count;
}

namespace {

const automation::ServedClass servedClasses[] = {
    {FilesechClassId, FilesechProgId, "Drivewalk drive list and file search",
     [] { return automation::ObjectRef(std::make_shared<filesech>()); }},
};

} // namespace

} // namespace drivewalk

QUILLAR_INPROC_SERVER(drivewalk::servedClasses, drivewalk::liveObjects)
