// The raster thread and the blocks of work that feed it. The program's thread writes commands
// into the current block; a full block goes through a bounded queue, so the program runs at most
// a few blocks ahead of the pixels. A surface remembers the last block that touches it, and
// settling it waits for that block. The block being filled is sent on when a surface it touches
// is settled.
#include "platform/gdi/raster_queue.h"

#include "platform/gdi/raster.h"
#include "platform/kernel/handoff_queue.h"

#include <cassert>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

// The commands painted where they are asked for before the raster thread starts: a drawing of
// fewer (a DXF of a megabyte or so) is done sooner without the thread. Builds that test the
// queue itself set it to 0.
#ifndef LUMIVEX_RASTER_QUEUE_AFTER
#define LUMIVEX_RASTER_QUEUE_AFTER 65536
#endif

namespace platform::raster {

namespace detail {
Cursor cursor;
} // namespace detail

namespace {

using detail::Command;

// What a command does, and what it takes from the streams (ints, points, surfaces) beyond the
// command itself.
enum Op : std::uint8_t {
    LineOp = detail::LineOp, // x0, y0, x1, y1 and pixel in the command
    TargetOp,                // a surface: the one the next commands paint on
    PolygonOp,               // ints: fill?, outline?, outline pixel, count; that many points;
                             // the fill pixel in the command
    PolyPolygonOp,           // ints: fill?, outline?, outline pixel, polygons, the counts; the
                             // points of all; the fill pixel in the command
    FillRectOp,              // ints: left, top, right, bottom; the pixel in the command
    CopyOp,                  // ints: x, y, width, height, sourceX, sourceY; the source surface
    StretchOp,               // ints: the same, sourceWidth, sourceHeight; the source surface
};

// About 32 KB of commands and as much of points: few enough queue operations, the block stays in
// the cache between the two threads, and the few in flight add little to a run's peak memory
// (larger blocks and more of them were no faster on 100 MB).
constexpr std::size_t BlockCommands = 2048;
constexpr std::size_t BlockStreamBytes = 32 * 1024; // points and ints beyond which it is sent
constexpr std::size_t QueuedBlocks = 2;

struct Block {
    std::uint64_t number = 0;
    std::unique_ptr<Command[]> commands;
    std::size_t count = 0;
    std::vector<std::int32_t> ints;
    std::vector<POINT> points;
    std::vector<Surface*> surfaces;

    std::size_t StreamBytes() const {
        return ints.size() * sizeof(std::int32_t) + points.size() * sizeof(POINT);
    }
    void Clear() {
        count = 0;
        ints.clear();
        points.clear();
        surfaces.clear();
    }
};

// Set on the thread that is carrying out a block: everything queued before is done there.
thread_local bool carryingOut = false;

void CarryOut(const Block& block) {
    carryingOut = true;
    Surface* target = nullptr;
    const std::int32_t* ints = block.ints.data();
    const POINT* points = block.points.data();
    Surface* const* surfaces = block.surfaces.data();
    for (const Command *c = block.commands.get(), *end = c + block.count; c != end; ++c) {
        switch (c->op) {
        case LineOp:
            Line(*target, c->pixel, c->x0, c->y0, c->x1, c->y1);
            break;
        case TargetOp:
            target = *surfaces++;
            break;
        case PolygonOp: {
            bool fill = ints[0] != 0, outline = ints[1] != 0;
            auto outlinePixel = Pixel(ints[2]);
            int count = ints[3];
            ints += 4;
            if (fill) FillPolygon(*target, c->pixel, points, count);
            if (outline) PolygonOutline(*target, outlinePixel, points, count);
            points += count;
            break;
        }
        case PolyPolygonOp: {
            bool fill = ints[0] != 0, outline = ints[1] != 0;
            auto outlinePixel = Pixel(ints[2]);
            int polygons = ints[3];
            const int* counts = ints + 4;
            ints += 4 + polygons;
            if (fill) FillPolyPolygon(*target, c->pixel, points, counts, polygons);
            for (int i = 0; i < polygons; points += counts[i], ++i)
                if (outline) PolygonOutline(*target, outlinePixel, points, counts[i]);
            break;
        }
        case FillRectOp:
            FillRect(*target, c->pixel, RECT{ints[0], ints[1], ints[2], ints[3]});
            ints += 4;
            break;
        case CopyOp:
            Copy(*target, ints[0], ints[1], ints[2], ints[3], **surfaces++, ints[4], ints[5]);
            ints += 6;
            break;
        case StretchOp:
            Stretch(*target, ints[0], ints[1], ints[2], ints[3], **surfaces++, ints[4], ints[5],
                    ints[6], ints[7]);
            ints += 8;
            break;
        }
    }
    carryingOut = false;
}

// What the raster thread shares with the program's thread.
struct Worker {
    HandoffQueue<Block> queue{QueuedBlocks};
    std::mutex mutex;
    std::condition_variable done;
    std::uint64_t finished = 0; // the last block carried out, under mutex
    std::uint64_t sent = 0;     // the last block queued, under mutex
    std::vector<Block> spare;   // blocks carried out, for the program to fill again
    std::thread thread;

    void Run() {
        while (std::optional<Block> block = queue.Pop()) {
            CarryOut(*block);
            block->Clear();
            std::lock_guard lock(mutex);
            finished = block->number;
            spare.push_back(std::move(*block));
            done.notify_all();
        }
    }
};

// The program's side; only the program's thread uses it.
struct Pipeline {
    enum class Mode : std::uint8_t { Direct, Counting, Queued };
    Mode mode = HelperThreadsAllowed() ? Mode::Counting : Mode::Direct;
    std::size_t painted = 0;   // commands painted directly while Counting
    Worker* worker = nullptr;  // once started, until the process ends
    std::uint64_t settled = 0; // every block up to this one is known to be done
    Block current;             // its commands come with the raster thread

    static Block NewBlock() {
        Block b;
        b.commands = std::make_unique_for_overwrite<Command[]>(BlockCommands);
        return b;
    }

    std::size_t Count() const { return std::size_t(detail::cursor.next - current.commands.get()); }

    void StartBlock(std::uint64_t number) {
        current.number = number;
        detail::cursor = {current.commands.get(), current.commands.get() + BlockCommands, nullptr};
    }

    // Sends the current block on, or carries it out here when there is no raster thread.
    void Send() {
        current.count = Count();
        if (current.count == 0) return;
        std::uint64_t number = current.number;
        if (worker) {
            std::optional<Block> next;
            {
                std::lock_guard lock(worker->mutex);
                worker->sent = number;
                if (!worker->spare.empty()) {
                    next = std::move(worker->spare.back());
                    worker->spare.pop_back();
                }
            }
            worker->queue.Push(std::exchange(current, next ? std::move(*next) : NewBlock()));
        } else {
            CarryOut(current);
            current.Clear();
            settled = number;
        }
        StartBlock(number + 1);
    }

    void WaitFor(std::uint64_t number) {
        if (number <= settled) return;
        if (number == current.number) Send();
        if (number > settled && worker) {
            std::unique_lock lock(worker->mutex);
            worker->done.wait(lock, [&] { return worker->finished >= number; });
            settled = worker->finished;
        }
    }

    void SettleAll() {
        if (current.number > 0) WaitFor(Count() == 0 ? current.number - 1 : current.number);
    }

    bool Pending(const Surface& s) {
        if (s.queuedIn <= settled) return false;
        if (s.queuedIn == current.number || !worker) return true;
        std::lock_guard lock(worker->mutex);
        return s.queuedIn > worker->finished;
    }

    void StartWorker();
    void Stop();
};

Pipeline& pipeline() {
    static Pipeline* p = new Pipeline; // outlives the surfaces destroyed at exit
    return *p;
}

// A fork copies the program's thread alone. The blocks sent are waited for beforehand, so the
// child has every pixel but the current block's, which it carries out itself.
std::unique_lock<std::mutex> forkLock;

void BeforeFork() {
    Worker* w = pipeline().worker;
    if (!w) return;
    forkLock = std::unique_lock(w->mutex);
    w->done.wait(forkLock, [&] { return w->finished >= w->sent; });
}
void AfterForkInParent() {
    if (forkLock.owns_lock()) forkLock.unlock();
}
void AfterForkInChild() {
    Pipeline& p = pipeline();
    if (!p.worker) return;
    (void)forkLock.release(); // the worker is left as it is: no thread of the child uses it
    p.settled = p.worker->sent;
    p.worker = nullptr;
}

void StopAtExit() {
    pipeline().Stop();
}

void Pipeline::StartWorker() {
    static const bool hooked = [] {
        pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
        std::atexit(StopAtExit);
        return true;
    }();
    (void)hooked;
    worker = new Worker;
    worker->thread = std::thread([w = worker] { w->Run(); });
}

// Settles every surface and joins the thread; what is drawn later is painted directly.
void Pipeline::Stop() {
    if (!worker) return;
    SettleAll();
    worker->queue.Finish();
    worker->thread.join();
    delete worker;
    worker = nullptr;
    mode = Mode::Direct;
    detail::cursor = {};
}

// Whether the command goes into the current block; false when it is painted directly. Starts
// the raster thread once enough has been painted directly.
bool Queues(Pipeline& p) {
    if (p.mode == Pipeline::Mode::Queued) return true;
    if (p.mode == Pipeline::Mode::Direct) return false;
    if (++p.painted <= LUMIVEX_RASTER_QUEUE_AFTER) return false;
    p.mode = Pipeline::Mode::Queued;
    p.current = Pipeline::NewBlock();
    p.StartWorker();
    p.StartBlock(p.settled + 1);
    return true;
}

void AddSurface(Pipeline& p, const Surface& s) {
    s.queuedIn = p.current.number;
    p.current.surfaces.push_back(const_cast<Surface*>(&s)); // sources are only read
}

// Room for a command on the target surface, and for n more: the block is sent when full.
Command& Next(Pipeline& p, Surface& target, std::size_t n = 0) {
    if (std::size_t(detail::cursor.end - detail::cursor.next) < n + 2 ||
        p.current.StreamBytes() >= BlockStreamBytes)
        p.Send();
    if (detail::cursor.target != &target) {
        *detail::cursor.next++ = {TargetOp, 0, 0, 0, 0, 0};
        AddSurface(p, target);
        detail::cursor.target = &target;
    }
    return *detail::cursor.next++;
}

void AddInts(Block& b, std::initializer_list<std::int32_t> values) {
    b.ints.insert(b.ints.end(), values);
}

} // namespace

void detail::QueueLineElse(Surface& s, Pixel pixel, std::int16_t x0, std::int16_t y0,
                           std::int16_t x1, std::int16_t y1) {
    Pipeline& p = pipeline();
    if (!Queues(p)) return Line(s, pixel, x0, y0, x1, y1);
    Next(p, s) = {LineOp, x0, y0, x1, y1, pixel};
}

void QueuePolygon(Surface& s, std::optional<Pixel> fill, std::optional<Pixel> outline,
                  const POINT* points, int count) {
    Pipeline& p = pipeline();
    if (!Queues(p)) {
        if (fill) FillPolygon(s, *fill, points, count);
        if (outline) PolygonOutline(s, *outline, points, count);
        return;
    }
    if (!points || count <= 0 || (!fill && !outline)) return;
    Next(p, s) = {PolygonOp, 0, 0, 0, 0, fill.value_or(0)};
    Block& b = p.current;
    AddInts(b, {fill.has_value(), outline.has_value(), std::int32_t(outline.value_or(0)), count});
    b.points.insert(b.points.end(), points, points + count);
}

void QueuePolyPolygon(Surface& s, std::optional<Pixel> fill, std::optional<Pixel> outline,
                      const POINT* points, const int* counts, int polygons) {
    Pipeline& p = pipeline();
    if (!Queues(p)) {
        if (fill) FillPolyPolygon(s, *fill, points, counts, polygons);
        if (outline)
            for (int i = 0; i < polygons; points += counts[i], ++i)
                PolygonOutline(s, *outline, points, counts[i]);
        return;
    }
    // The drawing call has checked that every polygon has points.
    if (!points || !counts || polygons <= 0 || (!fill && !outline)) return;
    std::size_t total = 0;
    for (int i = 0; i < polygons; ++i)
        total += std::size_t(counts[i]);
    Next(p, s) = {PolyPolygonOp, 0, 0, 0, 0, fill.value_or(0)};
    Block& b = p.current;
    AddInts(b,
            {fill.has_value(), outline.has_value(), std::int32_t(outline.value_or(0)), polygons});
    b.ints.insert(b.ints.end(), counts, counts + polygons);
    b.points.insert(b.points.end(), points, points + total);
}

void QueueFillRect(Surface& s, Pixel pixel, const RECT& r) {
    Pipeline& p = pipeline();
    if (!Queues(p)) return FillRect(s, pixel, r);
    Next(p, s) = {FillRectOp, 0, 0, 0, 0, pixel};
    AddInts(p.current, {r.left, r.top, r.right, r.bottom});
}

void QueueCopy(Surface& dest, int x, int y, int width, int height, const Surface& source,
               int sourceX, int sourceY) {
    Pipeline& p = pipeline();
    if (!Queues(p)) return Copy(dest, x, y, width, height, source, sourceX, sourceY);
    Next(p, dest) = {CopyOp, 0, 0, 0, 0, 0};
    AddInts(p.current, {x, y, width, height, sourceX, sourceY});
    AddSurface(p, source);
}

void QueueStretch(Surface& dest, int x, int y, int width, int height, const Surface& source,
                  int sourceX, int sourceY, int sourceWidth, int sourceHeight) {
    Pipeline& p = pipeline();
    if (!Queues(p))
        return Stretch(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                       sourceHeight);
    Next(p, dest) = {StretchOp, 0, 0, 0, 0, 0};
    AddInts(p.current, {x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight});
    AddSurface(p, source);
}

bool RasterThreadRunning() {
    return pipeline().worker != nullptr;
}

} // namespace platform::raster

namespace platform {

void Surface::SettleQueued() const {
    if (raster::carryingOut || !queuedIn) return;
    raster::pipeline().WaitFor(queuedIn);
    queuedIn = 0;
}

#if defined(LUMIVEX_CHECK_SETTLED)
void Surface::CheckSettled() const {
    if (raster::carryingOut || !queuedIn) return;
    bool pending = raster::pipeline().Pending(*this);
    assert(!pending && "pixels read before the surface was settled");
    if (pending) std::abort();
}
#endif

} // namespace platform
