#pragma once

#include <QString>

namespace io {

// A name that stays one file of the folder it is joined to: not empty, not "." or "..",
// no separator of either system and no control character. Names from templates, records,
// start commands and the user's typing pass through here before they touch a path.
inline bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    return true;
}

} // namespace io
