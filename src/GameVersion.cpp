// The game library's version string, shared by the executable and the tests.
namespace cubetumble {
const char* gameVersion() { return CUBETUMBLE_VERSION; }
}  // namespace cubetumble
