// The threads of one call, on POSIX threads: each waits for a step, takes its part, and says when it is done.
#include "team.h"

namespace brimsel::python {
namespace {

// Keeps a set of threads waiting between steps, so that one call can hand out several steps
// without starting threads again. The step counter, the job and the count of working threads
// change only under the team's lock, while jobs run outside it. Each thread compares the counter
// with its own, so one that starts late still finds the first step. Assemble comes first, then Run
// as often as needed, then Disband.
void* Serve(void* argument) {
    const Member& member = *static_cast<const Member*>(argument);
    Team& team = *member.team;
    long done = 0;
    pthread_mutex_lock(&team.lock);
    for (;;) {
        while (team.steps == done && !team.over) pthread_cond_wait(&team.handedOut, &team.lock);
        if (team.over) break;
        done = team.steps;
        const Job job = team.job;
        void* context = team.context;
        pthread_mutex_unlock(&team.lock);
        job(context, member.index);
        pthread_mutex_lock(&team.lock);
        if (--team.working == 0) pthread_cond_signal(&team.done);
    }
    pthread_mutex_unlock(&team.lock);
    return nullptr;
}

}  // namespace

void Assemble(Team& team, long count) noexcept {
    for (long t = 1; t < count && t < kThreadsAtMost; ++t) {
        // A failed start leaves started as it was, so the next try reuses the slot and member
        // indexes stay without gaps.
        Member& member = team.members[team.started];
        member = Member{&team, team.started + 1};
        if (pthread_create(&team.threads[team.started], nullptr, Serve, &member) == 0) ++team.started;
    }
}

void Run(Team& team, Job job, void* context) noexcept {
    pthread_mutex_lock(&team.lock);
    team.job = job;
    team.context = context;
    team.working = team.started;
    ++team.steps;
    pthread_cond_broadcast(&team.handedOut);
    pthread_mutex_unlock(&team.lock);
    job(context, 0);
    pthread_mutex_lock(&team.lock);
    while (team.working > 0) pthread_cond_wait(&team.done, &team.lock);
    pthread_mutex_unlock(&team.lock);
}

void Disband(Team& team) noexcept {
    pthread_mutex_lock(&team.lock);
    team.over = true;
    pthread_cond_broadcast(&team.handedOut);
    pthread_mutex_unlock(&team.lock);
    // Threads must have ended before the lock and conditions they use are destroyed.
    for (long t = 0; t < team.started; ++t) pthread_join(team.threads[t], nullptr);
    pthread_mutex_destroy(&team.lock);
    pthread_cond_destroy(&team.handedOut);
    pthread_cond_destroy(&team.done);
}

}  // namespace brimsel::python
