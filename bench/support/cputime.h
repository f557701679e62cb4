// The processor time the whole process (every thread) has used so far, in milliseconds.
#pragma once

#include <sys/resource.h>

namespace tilvo::bench {

inline double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace tilvo::bench
