#pragma once

#include "tests/support/FileBytes.h"

#include <QByteArray>

// The support library's bytes as Qt holds them.
inline QByteArray ToQt(const TBytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
