#include "model/services/muhistoryservice.h"

namespace {

// Constant-initialised: the commands layer installs its service while
// static objects are being made.
MUHistoryService *s_pInstalled = nullptr;

} // namespace

MUHistoryService::~MUHistoryService() = default;

void MUHistoryService::install(MUHistoryService *pService)
{
    s_pInstalled = pService;
}

MUHistoryService *MUHistoryService::installed()
{
    return s_pInstalled;
}
