// The threads of one call: started once, each takes part in every step that the calling thread hands out.
#pragma once
#include <pthread.h>

namespace brimsel::python {

inline constexpr long kThreadsAtMost = 256;

// One step's work for one member of the team; the calling thread is member 0. It calls nothing of Python's.
using Job = void (*)(void* context, long member);

struct Team;

struct Member {
    Team* team = nullptr;
    long index = 0;
};

struct Team {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t handedOut = PTHREAD_COND_INITIALIZER;  // a new step, or the end
    pthread_cond_t done = PTHREAD_COND_INITIALIZER;       // the last thread is done with the step
    Job job = nullptr;
    void* context = nullptr;
    long steps = 0;    // handed out so far
    long working = 0;  // threads not yet done with the current step
    long started = 0;  // threads started besides the calling one
    bool over = false;
    pthread_t threads[kThreadsAtMost];
    Member members[kThreadsAtMost];
};

// Starts up to count - 1 threads; one that cannot be had is left out, and the others take its share.
void Assemble(Team& team, long count) noexcept;

// Members of the team, the calling thread among them.
inline long Size(const Team& team) { return team.started + 1; }

// Runs job on every member, the calling thread as member 0, and returns when all are done; the team's lock
// orders what each thread wrote before the step before what any reads in it.
void Run(Team& team, Job job, void* context) noexcept;

void Disband(Team& team) noexcept;

}  // namespace brimsel::python
