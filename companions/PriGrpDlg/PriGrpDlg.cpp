// Graphic-side dialogs: pen and brush, portal and table set-up. Each comes with the
// object that uses it; until then it cancels.
#include "CompanionExport.h"
#include "outside/Contracts.h"

SORVELA_COMPANION std::int16_t PenBrushSetDlg(std::int32_t, std::uint8_t*, std::int32_t*, std::int32_t*,
                                              std::uint8_t*, std::int32_t*, std::int32_t*, std::int32_t,
                                              const char*, char*) {
    return 0;
}
SORVELA_COMPANION std::int16_t PortalSettingDlg(std::int32_t*, const char*, char*, std::int32_t, const QStringList*) {
    return 0;
}
SORVELA_COMPANION std::int16_t SetTableDlg(std::int32_t*, std::int32_t*) { return 0; }
