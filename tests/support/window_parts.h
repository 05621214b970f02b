#pragma once

// The parts a window constructed, found among its children: tests reach a command class
// this way rather than through accessors of the window that only tests would use.

#include <QObject>
#include <QtGlobal>

namespace sv::test {

template <class Part> Part& partOf(const QObject& window) {
    Part* part = window.findChild<Part*>();
    if (part == nullptr) {
        qFatal("the window holds no part of type %s", Part::staticMetaObject.className());
    }
    return *part;
}

} // namespace sv::test
