/*
 * Tracks how many pixels pictures may still decode to. There is one process-wide limit, and on
 * each thread a chain of nested scopes whose innermost one counts what was taken. Take checks a
 * request against Remaining and charges the current scope; with no scope, each request is only
 * checked and never counted.
 */
#include "imaging/PictureBudget.h"

#include <QString>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<qint64> gLimit{0}; // 0: not set, use the environment or the default

thread_local TPictureBudget::Scope* tCurrent = nullptr;

qint64 fromEnvironment() {
    bool ok = false;
    const qint64 v = qEnvironmentVariable("SORVELA_PICTURE_PIXEL_LIMIT").toLongLong(&ok);
    return ok && v > 0 ? v : TPictureBudget::kDefaultDocumentPixels;
}

} // namespace

qint64 TPictureBudget::DocumentLimit() {
    const qint64 set = gLimit.load(std::memory_order_relaxed);
    if (set > 0)
        return set;
    // Read once, on the first call that finds no limit set, so later changes to the environment
    // are not seen.
    static const qint64 environment = fromEnvironment();
    return environment;
}

void TPictureBudget::SetDocumentLimit(qint64 pixels) { gLimit.store(std::max<qint64>(pixels, 0)); }

TPictureBudget::Scope::Scope(qint64 alreadyUsed) : mUsed(std::max<qint64>(alreadyUsed, 0)), mOuter(tCurrent) {
    tCurrent = this;
}

TPictureBudget::Scope::~Scope() { tCurrent = mOuter; }

qint64 TPictureBudget::Remaining() {
    const qint64 limit = DocumentLimit();
    return tCurrent ? std::max<qint64>(limit - tCurrent->mUsed, 0) : limit;
}

bool TPictureBudget::Take(qint64 pixels) {
    if (pixels < 0 || pixels > Remaining())
        return false;
    if (tCurrent)
        tCurrent->mUsed += pixels;
    return true;
}
