// Preloaded after umockdev's library into a program that forks while other
// threads run (Chromium starting its helpers): fork() then waits until no
// thread is inside umockdev's path translation. Without it, a child forked
// while another thread holds umockdev's lock inherits the lock taken, and its
// first open() before exec() waits forever.

#include <pthread.h>

// umockdev's lock, exported by libumockdev-preload; weak, so that without it
// the guard does nothing.
extern "C" pthread_mutex_t trap_path_lock __attribute__((weak));

namespace {

void TakeLock()
{
    pthread_mutex_lock(&trap_path_lock);
}

void GiveLockBack()
{
    pthread_mutex_unlock(&trap_path_lock);
}

// The child's only thread is not the one that took it.
void FreshLock()
{
    pthread_mutex_init(&trap_path_lock, nullptr);
}

__attribute__((constructor)) void GuardForks()
{
    if (&trap_path_lock != nullptr)
        pthread_atfork(TakeLock, GiveLockBack, FreshLock);
}

} // namespace
