// Compiled into the test programs that load ONNX Runtime: the runtime keeps a few small
// allocations of its own for the life of the process, which LeakSanitizer would report
// against every test. Leaks in our code are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libonnxruntime.so.1\n";
}
