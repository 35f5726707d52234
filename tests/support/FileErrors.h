#pragma once
// The cause of the CFileException that an action raises, or -1 when it raises none.
#include "platform/FileException.h"

#include <functional>

inline int FileErrorCause(const std::function<void()>& action) {
    try {
        action();
    } catch (const CFileException& e) {
        return e.m_cause;
    }
    return -1;
}
