/*
 * Locks and unlocks the SRWLOCK held in lock_, always in exclusive mode.
 */
#include "plugin/windows/srw_mutex.h"

#include <windows.h>

namespace soafft::windows {

// lock_ can stand in for an SRWLOCK only while their sizes match.
static_assert(sizeof(SRWLOCK) == sizeof(void *));

void SrwMutex::lock() { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_)); }

void SrwMutex::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_)); }

}  // namespace soafft::windows
