// Sanitizer settings of the programs that run under umockdev-wrapper: the
// udev tests, the Wine HID tests and korvan-webhid-rig, which serves FUSE
// nodes to other processes through its test bed.

#if defined(__SANITIZE_ADDRESS__)
// umockdev-wrapper preloads libumockdev-preload ahead of everything, so that
// its wrappers of open(), ioctl() and the uevent socket come first.
// AddressSanitizer would refuse to start without its runtime in front.
extern "C" const char* __asan_default_options()
{
    return "verify_asan_link_order=0";
}
#endif

#if defined(__SANITIZE_THREAD__)
// Races inside the libraries of the test bed, none on this program's data:
// - umockdev hands work to its own thread through GLib's main context, whose
//   futex-based locks ThreadSanitizer cannot see: the thread accepts the
//   connections of other processes' preload libraries (GIO), while this
//   thread's own preload library looks at descriptors the kernel reuses;
// - libudev 252 caches its latest hash table key in a static buffer that every
//   thread refills with getrandom() unlocked. Any bytes make a valid key and
//   each table keeps a copy of its own, so the race is harmless; it shows as
//   soon as two threads (the hot-plug monitor's and umockdev's uevent sender)
//   use libudev at once, each with its own context.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libumockdev.so.0\n"
           "race:libumockdev-preload.so.0\n"
           "race:libglib-2.0.so.0\n"
           "race:getrandom\n";
}
#endif
