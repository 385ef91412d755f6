// vx9kr-first-window RUNS PROGRAM [ARGUMENTS...]: starts the program RUNS times on the X display
// and prints, in milliseconds, the median time from its start to the mapping of its first
// top-level window; the program is ended each time once its window is there.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

// Milliseconds to the first window, or a negative number when none came within 30 s.
double OneStart(xcb_connection_t* connection, char** command) {
    // What is still queued from the run before is not this run's.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(connection))
        std::free(stale);
    const auto begin = Steady::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(command[0], command);
        _exit(127);
    }
    double elapsed = -1;
    const int fd = xcb_get_file_descriptor(connection);
    while (Steady::now() - begin < std::chrono::seconds(30) && elapsed < 0) {
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 100);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect &&
                elapsed < 0) {
                elapsed = std::chrono::duration<double, std::milli>(Steady::now() - begin).count();
            }
            std::free(event);
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vx9kr-first-window RUNS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "vx9kr-first-window: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    std::vector<double> times;
    for (int run = 0; run < std::atoi(argv[1]); ++run) {
        const double ms = OneStart(connection, argv + 2);
        if (ms < 0) {
            std::fprintf(stderr, "vx9kr-first-window: %s showed no window\n", argv[2]);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("%.0f\n", times[times.size() / 2]);
    xcb_disconnect(connection);
    return 0;
}
