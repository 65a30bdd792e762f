// A running batch's swap session as a crash would leave it, for the recovery tests of the
// page batch model and of the main window.
#pragma once

#include "core/imaging/qt/swap/recoverable_session.h"

namespace Tessivo {
class PageSwapStore;
}

namespace TessivoTest {

// The files of `store`'s session copied into a new temporary folder, its manifest's owner
// cleared (pid 0) as a dead process leaves it, and that manifest read back with the new
// folder as its `folderPath`. Each failed step fails the running test.
Tessivo::RecoverableSession crashedCopyOf(const Tessivo::PageSwapStore& store);

}  // namespace TessivoTest
