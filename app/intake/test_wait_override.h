// The waits that tests may shorten through an environment variable holding comma-separated
// milliseconds, shared by the bridge client's deadlines and the watch folder's timers.
#pragma once

#include <QList>

namespace Tessivo {

// The `count` values of the environment variable `name`, in order; empty when it is unset
// or does not read as exactly `count` non-negative integers.
QList<int> testWaitOverride(const char* name, int count);

}  // namespace Tessivo
