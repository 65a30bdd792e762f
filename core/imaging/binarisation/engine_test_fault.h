// Faults the binarisation engine raises on demand, so that tests can show what each program
// does with a page that cannot be binarised, or with an engine that cannot start, in its own
// process as in a child one.
//
// Used by Pipeline::Scanner only.
#pragma once

namespace TessivoCore::Pipeline {

// Throws std::runtime_error("injected binarisation engine fault") when the environment
// variable TESSIVO_TEST_ENGINE_FAULT names this page's size as "<width>x<height>" (pixels);
// does nothing otherwise. Reads the environment on every call: any thread may call it.
void raise_engine_test_fault(int width, int height);

// Throws the std::system_error of a thread that cannot start (resource_unavailable_try_again,
// its text beginning "injected engine start fault") when TESSIVO_TEST_ENGINE_FAULT is "start";
// does nothing otherwise. Any thread.
void raise_engine_start_test_fault();

}  // namespace TessivoCore::Pipeline
