// processBlock takes no lock and allocates nothing for blocks up to the prepared length.
//
// The link wraps the malloc family and the pthread lock calls (see CMakeLists.txt) and this
// file replaces the global operator new and delete, so every allocation, free and lock in the
// binary passes through the counters below. Only a thread that has switched watching on is
// counted: the audio thread, while it is inside processBlock.

#include "processor/SignalTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <pthread.h>
#include <semaphore.h>
#include <thread>

namespace
{
    // One flag per thread, so work on the message thread is not counted while the audio thread is
    // watched. It has a constant initial value, so allocations made before main already find it
    // false.
    thread_local bool watching = false;
    // Shared by all threads and therefore atomic, although a thread adds to them only while its
    // own flag is set.
    std::atomic<int> allocations { 0 };
    std::atomic<int> frees { 0 };
    std::atomic<int> locks { 0 };

    // Relaxed order is enough, since only the totals matter and the tests read them on the thread
    // that was watched.
    void countAllocation()      { if (watching) allocations.fetch_add (1, std::memory_order_relaxed); }
    // Freeing a null pointer releases nothing and is left out, so that it cannot upset the balance
    // with the allocations.
    void countFree (void* p)    { if (watching && p != nullptr) frees.fetch_add (1, std::memory_order_relaxed); }
    void countLock()            { if (watching) locks.fetch_add (1, std::memory_order_relaxed); }

    // Lets a test compare all three totals in one EXPECT_EQ.
    struct Counts
    {
        int allocations, frees, locks;
        bool operator== (const Counts& o) const { return allocations == o.allocations && frees == o.frees && locks == o.locks; }
    };

    // GoogleTest uses this operator to print both sides when a comparison fails.
    std::ostream& operator<< (std::ostream& s, const Counts& c)
    {
        return s << c.allocations << " allocations, " << c.frees << " frees, " << c.locks << " locks";
    }

    // Reads and clears in one step, so each call starts a new count. Calling it just to discard
    // the result is how tests drop earlier counts.
    Counts takeCounts()
    {
        return { allocations.exchange (0), frees.exchange (0), locks.exchange (0) };
    }

    /** Counts what the calling thread allocates and locks while it runs the function. */
    template <typename Function>
    void watched (Function&& f)
    {
        // The flag is cleared only after a normal return, so the function must not throw. Objects
        // local to it are destroyed while the flag is still set, and their frees count.
        watching = true;
        f();
        watching = false;
    }
}

// The linker's wrap option works on plain C symbol names, so these must not be mangled. It sends
// calls of malloc to __wrap_malloc and resolves __real_malloc to the library's own function.
extern "C"
{
    void* __real_malloc (size_t);
    void* __real_calloc (size_t, size_t);
    void* __real_realloc (void*, size_t);
    void __real_free (void*);
    int __real_posix_memalign (void**, size_t, size_t);
    void* __real_aligned_alloc (size_t, size_t);
    void* __real_memalign (size_t, size_t);

    // A wrapper must reach the allocator through its __real_ name; calling malloc here would lead
    // back into the wrapper without end.
    void* __wrap_malloc (size_t n)                            { countAllocation(); return __real_malloc (n); }
    void* __wrap_calloc (size_t n, size_t size)               { countAllocation(); return __real_calloc (n, size); }
    // Counts as one allocation and no free, even when the block moves.
    void* __wrap_realloc (void* p, size_t n)                  { countAllocation(); return __real_realloc (p, n); }
    void __wrap_free (void* p)                                { countFree (p); __real_free (p); }
    int __wrap_posix_memalign (void** p, size_t a, size_t n)  { countAllocation(); return __real_posix_memalign (p, a, n); }
    void* __wrap_aligned_alloc (size_t a, size_t n)           { countAllocation(); return __real_aligned_alloc (a, n); }
    void* __wrap_memalign (size_t a, size_t n)                { countAllocation(); return __real_memalign (a, n); }

    int __real_pthread_mutex_lock (pthread_mutex_t*);
    int __real_pthread_mutex_trylock (pthread_mutex_t*);
    int __real_pthread_mutex_timedlock (pthread_mutex_t*, const struct timespec*);
    int __real_pthread_rwlock_rdlock (pthread_rwlock_t*);
    int __real_pthread_rwlock_wrlock (pthread_rwlock_t*);
    int __real_pthread_spin_lock (pthread_spinlock_t*);
    int __real_pthread_cond_wait (pthread_cond_t*, pthread_mutex_t*);
    int __real_pthread_cond_timedwait (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
    int __real_sem_wait (sem_t*);

    // Calls are counted before they are made, whatever they return. A trylock counts too although
    // it does not wait, because the tests ask for no lock call at all.
    int __wrap_pthread_mutex_lock (pthread_mutex_t* m)                              { countLock(); return __real_pthread_mutex_lock (m); }
    int __wrap_pthread_mutex_trylock (pthread_mutex_t* m)                           { countLock(); return __real_pthread_mutex_trylock (m); }
    int __wrap_pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t) { countLock(); return __real_pthread_mutex_timedlock (m, t); }
    int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* l)                          { countLock(); return __real_pthread_rwlock_rdlock (l); }
    int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* l)                          { countLock(); return __real_pthread_rwlock_wrlock (l); }
    int __wrap_pthread_spin_lock (pthread_spinlock_t* l)                            { countLock(); return __real_pthread_spin_lock (l); }
    // Waiting on a condition or a semaphore can block the thread just as a mutex can, so it goes
    // into the same total.
    int __wrap_pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)            { countLock(); return __real_pthread_cond_wait (c, m); }
    int __wrap_pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t) { countLock(); return __real_pthread_cond_timedwait (c, m, t); }
    int __wrap_sem_wait (sem_t* s)                                                  { countLock(); return __real_sem_wait (s); }
}

void* operator new (std::size_t n)
{
    // Counted here, with memory then taken from __real_malloc; going through malloc would count
    // the same request twice.
    countAllocation();

    // malloc may return null for 0 bytes, which would look like a failure, while operator new has
    // to return a valid pointer. One byte is requested instead.
    if (auto* p = __real_malloc (n == 0 ? 1 : n))
        return p;

    throw std::bad_alloc();
}

void* operator new (std::size_t n, std::align_val_t alignment)
{
    countAllocation();
    void* p = nullptr;

    // posix_memalign wants a power of two that is also a multiple of the pointer size. Alignments
    // are powers of two already, so raising small ones is enough: 4 becomes 8 on a 64-bit system.
    if (__real_posix_memalign (&p, std::max (sizeof (void*), (std::size_t) alignment), n == 0 ? 1 : n) == 0)
        return p;

    throw std::bad_alloc();
}

// The array forms hand over to the single forms, which do the counting, so one request stays one
// allocation.
void* operator new[] (std::size_t n)                                           { return operator new (n); }
void* operator new[] (std::size_t n, std::align_val_t a)                       { return operator new (n, a); }
// Returns null on failure where the forms above throw, as callers that pass std::nothrow expect.
void* operator new (std::size_t n, const std::nothrow_t&) noexcept             { countAllocation(); return __real_malloc (n == 0 ? 1 : n); }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept           { countAllocation(); return __real_malloc (n == 0 ? 1 : n); }
// Memory from malloc and from posix_memalign may both go to free, so all the delete forms can do
// the same and ignore size and alignment.
void operator delete (void* p) noexcept                                        { countFree (p); __real_free (p); }
void operator delete[] (void* p) noexcept                                      { countFree (p); __real_free (p); }
void operator delete (void* p, std::size_t) noexcept                           { countFree (p); __real_free (p); }
void operator delete[] (void* p, std::size_t) noexcept                         { countFree (p); __real_free (p); }
void operator delete (void* p, std::align_val_t) noexcept                      { countFree (p); __real_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                    { countFree (p); __real_free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept         { countFree (p); __real_free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept       { countFree (p); __real_free (p); }

TEST (Realtime, TheCountersSeeAllocationsAndLocks)
{
    // Drops whatever was counted before. The zeros expected by the other tests mean something only
    // if this test shows that the counters respond.
    takeCounts();
    std::mutex mutex;

    // Through a volatile pointer, so that the compiler cannot elide the pairs.
    static void* volatile kept = nullptr;

    watched ([&]
    {
        kept = new int (1);
        delete static_cast<int*> (kept);
        kept = std::malloc (16);
        std::free (kept);
        std::vector<float> grown (100);
        // Exposes the vector's storage as well, so that this allocation has to stay.
        kept = grown.data();
        const std::lock_guard<std::mutex> guard (mutex);
        juce::CriticalSection section;
        const juce::ScopedLock sectionLock (section);
    });

    const auto counts = takeCounts();
    // The int, the malloc and the vector's storage. The vector is released as the lambda returns,
    // still under watch, which makes the third free. The two locks are the std::mutex and the JUCE
    // section; unlocking is not counted.
    EXPECT_EQ (counts.allocations, 3);
    EXPECT_EQ (counts.frees, 3);
    EXPECT_EQ (counts.locks, 2);
}

TEST (Realtime, BlocksUpToThePreparedSizeAllocateNothingAndTakeNoLock)
{
    SorvelAudioProcessor processor;
    SorvelAudioProcessorTestAccess access { processor };
    prepareLikeTheHost (processor, 48000.0, 512);
    const auto& params = processor.getParameterList();

    // The two threads steer each other: the main thread waits for 2000 finished blocks, then
    // clears running so that the audio thread can stop.
    std::atomic<bool> running { true };
    std::atomic<int> blocksDone { 0 };
    // Written by the audio thread and read only after join, so it needs no atomic.
    Counts seen {};

    std::thread audio ([&]
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, 512);
        // All within the prepared 512 samples, including an empty block, a single sample and odd
        // lengths.
        const int sizes[] = { 512, 480, 256, 64, 1, 0, 511, 512, 333 };
        takeCounts();

        // Runs for at least 2000 blocks and on until told to stop. The rate changes come at n =
        // 100 with 44100, at n = 201 with 48000, and so on in turn.
        for (int n = 0; running.load() || n < 2000; ++n)
        {
            // Outside processBlock: the host's own work between blocks.
            if (n % 101 == 100)
                processor.setRateAndBufferSizeDetails (n % 2 == 0 ? 44100.0 : 48000.0, 512);

            const auto numSamples = sizes[n % 9];
            // The last argument keeps the storage allocated for 512 samples when the block gets
            // shorter.
            block.setSize (2, numSamples, false, false, true);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < numSamples; ++i)
                    block.setSample (c, i, 0.9f * std::sin (0.01f * (float) (n * 512 + i) + (float) c));

            // An empty block has no sample to replace. Block 56 has 256 samples and gets the NaN
            // at index 128; block 113 is empty and is skipped.
            if (n % 57 == 56 && numSamples > 0)
                block.setSample (0, numSamples / 2, std::numeric_limits<float>::quiet_NaN());

            // Only this call is watched, so filling the block and changing the rate may allocate.
            watched ([&] { processor.processBlock (block, midi); });
            blocksDone.store (n + 1);
        }

        seen = takeCounts();
    });

    // The message thread moves all five parameters while the blocks run, now and then to NaN,
    // which the plug-in repairs on this thread.
    juce::Random random (5);
    // Taken before the first change, so that the check at the end counts only what this loop
    // causes.
    const auto resetsBefore = access.peakResetRequests();

    for (int round = 0; blocksDone.load() < 2000; ++round)
    {
        for (auto* parameter : params)
            parameter->setValueNotifyingHost (random.nextFloat());

        // Rounds 6, 13, 20, 27 and 34 pick parameters 1, 3, 0, 2 and 4, so each of the five gets
        // its turn.
        if (round % 7 == 6)
            params[(size_t) (round % 5)]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

        // Lets the message thread deliver pending messages for about a millisecond, which also
        // spaces out the rounds.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // Has to come before join, since the audio loop does not end while running is true.
    running = false;
    audio.join();

    EXPECT_EQ (seen, (Counts { 0, 0, 0 }));
    // Shows that parameters really moved while the blocks ran. At five notifications a round, more
    // than 100 requests take about 21 rounds.
    EXPECT_GT (access.peakResetRequests() - resetsBefore, 100u);
}

TEST (Realtime, LongerBlockGrowsTheStorageOnceAndIsProcessedAlike)
{
    for (bool makeupOn : { false, true })
    {
        // Two processors in the same state, one of which has storage for 2048 samples already.
        SorvelAudioProcessor growing, roomy;

        for (auto* p : { &growing, &roomy })
        {
            p->getParameterList()[0]->setValueNotifyingHost (0.7f);
            p->getParameterList()[1]->setValueNotifyingHost (0.3f);
            p->getParameterList()[4]->setValueNotifyingHost (makeupOn ? 1.0f : 0.0f);
        }

        // The first call gets storage for 2048 samples; the second puts this processor into the
        // same 512-sample setup as the other, so that only the storage differs.
        prepareLikeTheHost (roomy, 48000.0, 2048);
        prepareLikeTheHost (roomy, 48000.0, 512);
        prepareLikeTheHost (growing, 48000.0, 512);

        juce::MidiBuffer midi;

        // The first round makes one processor grow; the second shows that the larger storage is
        // kept.
        for (int round = 0; round < 2; ++round)
        {
            // Starts the second round at sample 2048, so the signal runs on without a jump.
            auto a = musicBlock (2, 2048, 0.8f, round * 2048);
            // processBlock overwrites its input, so each processor needs its own copy.
            auto b = a;

            takeCounts();
            watched ([&] { roomy.processBlock (b, midi); });
            EXPECT_EQ (takeCounts(), (Counts { 0, 0, 0 })) << "storage already large enough";

            // The takeCounts in the check above has cleared the counters, so only the growing
            // processor is counted from here.
            watched ([&] { growing.processBlock (a, midi); });
            const auto counts = takeCounts();

            if (round == 1)
                EXPECT_EQ (counts, (Counts { 0, 0, 0 })) << "grown in the first long block";

            // Holds in both rounds: growing may allocate in the first long block but may not lock.
            EXPECT_EQ (counts.locks, 0);

            // Compares for exact equality, because both processors should do the same arithmetic
            // whatever the size of their storage.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 2048; ++i)
                    ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "makeup " << makeupOn << ", sample " << i;
        }
    }
}
