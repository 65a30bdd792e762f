// The desktop tests' application: one QApplication per test program, made on first use and
// prepared as the program prepares its own (fonts, identity, style, palette, translation
// hooks), on the offscreen platform the test main chose. Deleted when the tests end,
// before the static destructors, which would be too late for Qt.
#pragma once

class QApplication;

namespace TessivoTest {

QApplication& ensure_desktop_application();

}  // namespace TessivoTest
