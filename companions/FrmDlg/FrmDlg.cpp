// Name entry, numbered-template choice and record-file choice. Each comes with the
// command that uses it; until then it cancels.
#include "CompanionExport.h"
#include "outside/Contracts.h"

SORVELA_COMPANION std::int16_t EditDlg(const char*, char*, std::int32_t) { return 0; }
SORVELA_COMPANION std::int16_t SetTemplateNumDlg(TDbConnection*, std::int32_t*, char*, std::int32_t) { return 0; }
SORVELA_COMPANION std::int16_t RecordSettingDlg(const char*, const char*, char*, char*, std::int32_t, std::int32_t*) {
    return 0;
}
