// Scope guard for code written against an apartment-threaded component model.
//
// Linux has no COM: there is no apartment to enter or leave, so the guard only records
// what its creator says and does nothing on destruction. Kept so that callers that
// pair an apartment entry with a guard (the scanner controller) read the same here.
#pragma once

namespace Tessivo {

struct ComInitGuard {
    bool initialised = false;  // whether the guarded call entered an apartment; never true here
};

}  // namespace Tessivo
