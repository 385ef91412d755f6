// A library of the fixture's own, beside it in the build only: the fixture copied away from it
// is a program Wine cannot start.
extern "C" __declspec(dllexport) int WineRunFixturePart(int value) {
    return value + 1;
}
