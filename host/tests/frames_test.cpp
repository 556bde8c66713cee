// The executor's frames and what fftbench makes of them: every frame type
// comes back field for field through its one field list, the header's
// layout is fixed, a damaged, cut or foreign stream is refused with a reason
// that says what was wrong, and one reading folds the frames and the end of
// the process into the outcome both forms hand the verdict.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <limits>

#include "host/executor/collect_outcome.h"
#include "host/executor/frame_pipe.h"
#include "host/executor/frames.h"
#include "host/executor/run_request.h"

namespace fftbench {
namespace {

using frames::FrameType;

// Splits a whole frame into its type and payload.
frames::Frame split(const std::vector<unsigned char> &bytes) {
    // Copies the first kHeaderBytes of a whole frame so decodeHeader can fill in the type and the
    // payload length; that length must account for every byte after the header, so an encoder that
    // wrote a wrong length fails here rather than later in decode.
    unsigned char header[frames::kHeaderBytes];
    std::memcpy(header, bytes.data(), sizeof header);
    frames::Frame frame;
    std::uint32_t length = 0;
    frames::decodeHeader(header, frame.type, length);
    EXPECT_EQ(length + frames::kHeaderBytes, bytes.size());
    frame.payload.assign(bytes.begin() + frames::kHeaderBytes, bytes.end());
    return frame;
}

// Encodes, splits and decodes one value of any frame type, checking on the way that the header
// carries F's own kType; each round-trip test then compares the fields of what comes back.
template <class F>
F roundTrip(const F &sent) {
    const frames::Frame frame = split(frames::encode(sent));
    EXPECT_EQ(frame.type, F::kType);
    return frames::decode<F>(frame);
}

// Compares by bit pattern, since == cannot tell a NaN equal to itself or negative zero from zero;
// the Result and Checked tests rely on both.
std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }
std::uint32_t bitsOf(float v) { return std::bit_cast<std::uint32_t>(v); }

TEST(Frames, HeaderIsMagicVersionTypeAndLengthLittleEndian) {
    // The expected bytes are the header (magic, the version, type 6 for Error, payload length 6,
    // each number little-endian) then the payload: the string's four-byte length 2 and its two
    // characters, 18 bytes in all.
    const auto bytes = frames::encode(frames::Error{"no"});
    const unsigned char expected[] = {'F', 'B', 'R', 'N', frames::kVersion, 0, 6, 0, 6, 0, 0, 0, 2, 0, 0, 0, 'n', 'o'};
    ASSERT_EQ(bytes.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    EXPECT_EQ(frames::decode<frames::Error>(split(bytes)).message, "no");
    // A Progress has no fields, so its frame is the header alone.
    EXPECT_EQ(frames::encode(frames::Progress{}).size(), frames::kHeaderBytes);
}

// Figures with a value in every field, and the check that they came back.
Measurement sampleFigures() {
    // Each field holds a distinct non-zero value so a field dropped or swapped in the encoding
    // shows up; 1e-300 lies far below float's range and only comes back equal if the double's bits
    // travel whole.
    Measurement m;
    m.loops = 12345;
    m.nsMin = 1.5;
    m.nsMedian = 2.25;
    m.prepNs = 1e-300;
    m.sourceChanged = 5;
    m.damaged = "dstIm,twRe";
    m.fpControl = "MXCSR 0x1f80 -> 0x9f80 (flush to zero)";
    return m;
}

void expectSampleFigures(const Measurement &m) {
    EXPECT_EQ(m.loops, 12345);
    EXPECT_EQ(m.nsMin, 1.5);
    EXPECT_EQ(m.nsMedian, 2.25);
    EXPECT_EQ(m.prepNs, 1e-300);
    EXPECT_EQ(m.sourceChanged, 5u);
    EXPECT_EQ(m.damaged, "dstIm,twRe");
    EXPECT_EQ(m.fpControl, "MXCSR 0x1f80 -> 0x9f80 (flush to zero)");
}

TEST(Frames, DescriptionComesBackFieldForField) {
    frames::Description d;
    d.circuit = 0x89ABCDEFu;
    d.entryCount = 8;
    d.creator = "Mowelt \x8e\xfc";  // Shift-JIS bytes travel as they are
    for (std::size_t slot = 0; slot < d.slots.size(); ++slot) {
        // Every third slot, starting at slot 0, gets an empty name and the rest "entry N", so
        // empty and non-empty strings alternate through the table; flags differ per slot, e.g.
        // slot 5 gives 0x505.
        d.slots[slot].nameShiftJis = slot % 3 ? "entry " + std::to_string(slot) : "";
        d.slots[slot].flags = static_cast<std::uint32_t>(slot * 0x101);
    }
    d.peerName = "FFTW";
    d.peerBuild = "built here";
    d.plans = true;
    const frames::Description back = roundTrip(d);
    EXPECT_EQ(back.circuit, d.circuit);
    EXPECT_EQ(back.entryCount, d.entryCount);
    EXPECT_EQ(back.creator, d.creator);
    for (std::size_t slot = 0; slot < d.slots.size(); ++slot) {
        EXPECT_EQ(back.slots[slot].nameShiftJis, d.slots[slot].nameShiftJis) << slot;
        EXPECT_EQ(back.slots[slot].flags, d.slots[slot].flags) << slot;
    }
    EXPECT_EQ(back.peerName, d.peerName);
    EXPECT_EQ(back.peerBuild, d.peerBuild);
    EXPECT_TRUE(back.plans);
}

TEST(Frames, ResultKeepsEveryBitOfItsFigures) {
    frames::Result r;
    r.figures = sampleFigures();
    r.sourceFingerprints = {0xFEDCBA9876543210ull, 1};
    // A NaN with bits beyond the plain quiet pattern and a negative zero are values an inexact
    // conversion would lose; the third array is empty to check that a zero-length array keeps its
    // place in the list.
    const auto nan = std::bit_cast<float>(0x7FC00123u), negativeZero = std::bit_cast<float>(0x80000000u);
    r.destinations = {{1.0f, nan}, {negativeZero, -3.5f}, {}};
    const frames::Result back = roundTrip(r);
    expectSampleFigures(back.figures);
    EXPECT_EQ(back.sourceFingerprints, r.sourceFingerprints);
    ASSERT_EQ(back.destinations.size(), 3u);
    ASSERT_EQ(back.destinations[0].size(), 2u);
    ASSERT_EQ(back.destinations[1].size(), 2u);
    EXPECT_EQ(back.destinations[0][0], 1.0f);
    EXPECT_EQ(bitsOf(back.destinations[0][1]), 0x7FC00123u);
    EXPECT_EQ(bitsOf(back.destinations[1][0]), 0x80000000u);
    EXPECT_EQ(back.destinations[1][1], -3.5f);
    EXPECT_TRUE(back.destinations[2].empty());
}

// A forked child's final report: a NaN error must stay NaN (the verdict
// "result holds NaN" rests on it), and "no plan reported" stays -1.
TEST(Frames, CheckedKeepsItsFiguresErrorAndPlan) {
    struct Case {
        double error, rmsError, planSeconds;
        std::uint32_t planFlags;
        frames::PlanSpread spread;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three cases: no plan reported (planSeconds -1, empty spread), NaN in both errors, and a
    // filled spread of 3 plannings with its fastest and slowest times.
    for (const Case c : {Case{3.5e-7, 1e-8, -1, 0, {}}, Case{nan, nan, 0.25, 3, {}},
                         Case{0, 2.5e-9, 1e-9, 1, {3, 1250.5, 1830.25}}}) {
        frames::Checked checked;
        checked.figures = sampleFigures();
        checked.error = c.error;
        checked.rmsError = c.rmsError;
        checked.planSeconds = c.planSeconds;
        checked.planFlags = c.planFlags;
        checked.planSpread = c.spread;
        const frames::Checked back = roundTrip(checked);
        expectSampleFigures(back.figures);
        // bitsOf is needed here because the NaN case would fail a plain == even when the value
        // came back intact.
        EXPECT_EQ(bitsOf(back.error), bitsOf(c.error));
        EXPECT_EQ(bitsOf(back.rmsError), bitsOf(c.rmsError));
        EXPECT_EQ(back.planSeconds, c.planSeconds);
        EXPECT_EQ(back.planFlags, c.planFlags);
        EXPECT_EQ(back.planSpread.plannings, c.spread.plannings);
        EXPECT_EQ(back.planSpread.fastestNs, c.spread.fastestNs);
        EXPECT_EQ(back.planSpread.slowestNs, c.spread.slowestNs);
    }
}

TEST(Frames, FaultFrameBuiltWithoutAllocationDecodes) {
    frames::Fault f;
    f.array = 3;
    f.pastEnd = 0;
    f.write = 1;
    // A negative distance checks that the field keeps its sign.
    f.distance = -8;
    frames::FaultFrame fixed;
    // encodeInto writes into the fixed-size FaultFrame buffer; it must fill exactly
    // kFaultFrameBytes with the same bytes the general encode gives, so a frame from either
    // encoder decodes alike.
    frames::encodeInto(f, fixed);
    ASSERT_EQ(fixed.size, frames::kFaultFrameBytes);
    const std::vector<unsigned char> bytes(fixed.bytes, fixed.bytes + fixed.size);
    EXPECT_EQ(bytes, frames::encode(f));
    const frames::Fault back = frames::decode<frames::Fault>(split(bytes));
    EXPECT_EQ(back.array, 3);
    EXPECT_EQ(back.pastEnd, 0);
    EXPECT_EQ(back.write, 1);
    EXPECT_EQ(back.distance, -8);
}

TEST(Frames, CrashAndErrorComeBackWhole) {
    const frames::Crash crash = roundTrip(frames::Crash{0xC0000005u, "EXCEPTION_ACCESS_VIOLATION at 0x0"});
    EXPECT_EQ(crash.code, 0xC0000005u);
    EXPECT_EQ(crash.what, "EXCEPTION_ACCESS_VIOLATION at 0x0");
    // The message holds a NUL in the middle; it comes back whole only if the string travels by its
    // length, not up to a terminator.
    EXPECT_EQ(roundTrip(frames::Error{std::string("a\0b", 3)}).message, std::string("a\0b", 3));
}

// Bytes as a child would send them, through a pipe.
std::vector<unsigned char> withLength(std::vector<unsigned char> frame) {
    // Rewrites the length field, header bytes 8 to 11 little-endian, to match the payload actually
    // present, so a frame cut or lengthened by hand still reads in full and the decoder, not the
    // reader, must notice the fields do not fit.
    const auto length = static_cast<std::uint32_t>(frame.size() - frames::kHeaderBytes);
    for (int i = 0; i < 4; ++i) frame[8 + i] = static_cast<unsigned char>(length >> (8 * i));
    return frame;
}

// Overwrites a little-endian u32 at a payload offset, such as a list count or a string length,
// leaving the header's length as it was.
void putU32(std::vector<unsigned char> &frame, std::size_t payloadAt, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        frame[frames::kHeaderBytes + payloadAt + i] = static_cast<unsigned char>(value >> (8 * i));
}

// What reading `bytes` from a pipe and decoding the frame as an F says: ""
// when it is accepted, else the ProtocolError's message.
template <class F>
std::string refusal(const std::vector<unsigned char> &bytes) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    // Small enough for the pipe's buffer: written whole before it is read.
    const bool written = frames::writeAll(fds[1], bytes.data(), bytes.size());
    // Closing the write end before reading lets readFrame see end of stream after the bytes
    // instead of waiting for more.
    close(fds[1]);
    std::string why;
    try {
        frames::Frame frame;
        // readFrame returning false is reported as "end of stream"; the table expects that for a
        // stream cut inside the header, while a cut inside the payload raises a ProtocolError
        // instead.
        if (!written) why = "not written";
        else if (!frames::readFrame(fds[0], frame)) why = "end of stream";
        else frames::decode<F>(frame);
    } catch (const frames::ProtocolError &e) {
        why = e.what();
    }
    close(fds[0]);
    return why;
}

TEST(Frames, DamagedCutOrForeignFramesAreRefusedWithTheirReason) {
    const auto crash = frames::encode(frames::Crash{11, "SIGSEGV"});
    frames::Description plain;
    const auto description = frames::encode(plain);  // creator "": the slot count at payload byte 12
    frames::Result empty;
    const auto result = frames::encode(empty);  // figures 40 bytes, then the fingerprint count
    // Each helper takes its vector by value, so every case damages its own copy and crash,
    // description and result stay whole for the next.
    const auto edit = [](std::vector<unsigned char> b, std::size_t at, unsigned char value) {
        b[at] = value;
        return b;
    };
    const auto dropLast = [](std::vector<unsigned char> b) {
        b.pop_back();
        return b;
    };
    const auto addTwo = [](std::vector<unsigned char> b) {
        b.push_back('V');
        b.push_back('!');
        return b;
    };
    const auto u32At = [](std::vector<unsigned char> b, std::size_t payloadAt, std::uint32_t value) {
        putU32(b, payloadAt, value);
        return b;
    };
    // The last four bytes of the default Description are read as its plans truth value: setting
    // their first byte to 2 and their last to 0 makes it read 2, which must be refused rather than
    // taken as true.
    auto plansTwo = description;
    plansTwo.back() = 0;
    plansTwo[plansTwo.size() - 4] = 2;
    // Each case names its damage, the bytes, the decoder to try and a fragment the refusal must
    // contain; the length case sets the length's top byte to 0x41, over a billion bytes, and the
    // four-billion counts in a Result are refused as too short because no bytes follow them.
    const struct {
        const char *what;
        std::vector<unsigned char> bytes;
        std::string (*decode)(const std::vector<unsigned char> &);
        const char *reason;
    } cases[] = {
        {"whole", crash, refusal<frames::Crash>, ""},
        {"bad magic", edit(crash, 0, 'X'), refusal<frames::Crash>, "not a frame of fftbench's (bad magic)"},
        {"other version", edit(crash, 4, frames::kVersion + 1), refusal<frames::Crash>,
         "frames of protocol version 3, fftbench's are 2"},
        {"unknown type", edit(crash, 6, 99), refusal<frames::Crash>, "unknown frame type 99"},
        {"length beyond any frame", edit(crash, 11, 0x41), refusal<frames::Crash>, "more than any frame holds"},
        {"stream ends in the payload", dropLast(crash), refusal<frames::Crash>,
         "the stream ends inside a Crash frame"},
        {"stream ends in the header", std::vector<unsigned char>(crash.begin(), crash.begin() + 5),
         refusal<frames::Crash>, "end of stream"},
        {"payload a byte short", withLength(dropLast(crash)), refusal<frames::Crash>,
         "a Crash frame is shorter than its fields"},
        {"payload two bytes long", withLength(addTwo(crash)), refusal<frames::Crash>,
         "a Crash frame is longer than its fields"},
        {"another frame type", crash, refusal<frames::Error>, "a Crash frame where an Error frame belongs"},
        {"a table of 15 slots", u32At(description, 12, 15), refusal<frames::Description>,
         "a Description frame: a list of 15 where 16 belong"},
        {"a truth value of 2", plansTwo, refusal<frames::Description>,
         "a Description frame: 2 where a truth value (0 or 1) belongs"},
        {"a string longer than the frame", u32At(crash, 4, 0xFFFFFFF0u), refusal<frames::Crash>,
         "a Crash frame is shorter than its fields"},
        {"four billion fingerprints", u32At(result, 40, 0xFFFFFFFFu), refusal<frames::Result>,
         "a Result frame is shorter than its fields"},
        {"four billion arrays", u32At(result, 44, 0xFFFFFFFFu), refusal<frames::Result>,
         "a Result frame is shorter than its fields"},
    };
    for (const auto &c : cases) {
        const std::string why = c.decode(c.bytes);
        // An empty reason marks a case that must be accepted; otherwise the reason need only
        // appear somewhere in the message.
        if (*c.reason == 0) {
            EXPECT_EQ(why, "") << c.what;
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        }
    }
}

// What fftbench asks the runner comes back whole, and a request the runner
// cannot carry out is refused with the argument that is wrong.
TEST(RunRequest, EveryArgumentComesBackAndABadOneIsRefused) {
    frames::RunRequest sent;
    sent.plugin = "/dlls/soafft.dll";
    sent.slot = 7;
    sent.n = 4096;
    sent.settings.seed = 99;
    sent.settings.minTimeSeconds = 0.0125;
    sent.settings.repeat = 3;
    sent.settings.threads = 4;
    sent.settings.offsetBytes = 16;
    sent.settings.layout = ArrayLayout::Paged;
    // runArguments puts "run" first and parseRunArguments takes what follows it, so the word is
    // stripped before parsing.
    const std::vector<std::string> arguments = frames::runArguments(sent);
    ASSERT_EQ(arguments.front(), "run");
    const std::vector<std::string> request(arguments.begin() + 1, arguments.end());
    const frames::RunRequest back = frames::parseRunArguments(request);
    EXPECT_EQ(back.plugin, sent.plugin);
    EXPECT_EQ(back.slot, sent.slot);
    EXPECT_EQ(back.n, sent.n);
    EXPECT_EQ(back.settings.seed, sent.settings.seed);
    EXPECT_EQ(back.settings.minTimeSeconds, sent.settings.minTimeSeconds);
    EXPECT_EQ(back.settings.repeat, sent.settings.repeat);
    EXPECT_EQ(back.settings.threads, sent.settings.threads);
    EXPECT_EQ(back.settings.offsetBytes, sent.settings.offsetBytes);
    EXPECT_EQ(back.settings.layout, sent.settings.layout);

    // Positions 1, 3 and 8 hold the slot, the seed and the layout, as the refusals name them; a
    // null value instead cuts the request to `at` arguments, here six, one fewer than the parser
    // accepts.
    const struct {
        std::size_t at;  // in `request`; past its end: the request cut there
        const char *value, *reason;
    } cases[] = {
        {1, "x", "bad slot 'x'"},        {1, "16", "request out of range"}, {2, "100", "request out of range"},
        {6, "65", "request out of range"}, {7, "3", "request out of range"}, {8, "diagonal", "bad layout 'diagonal'"},
        {3, "", "bad seed ''"},           {6, nullptr, "7 to 9 arguments"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> bad = request;
        if (c.value) bad[c.at] = c.value;
        else bad.resize(c.at);
        try {
            frames::parseRunArguments(bad);
            // Reaching this line means the bad request was accepted.
            ADD_FAILURE() << c.reason << ": accepted";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    // Offset and layout may be left out.
    const frames::RunRequest shortest = frames::parseRunArguments({request.begin(), request.begin() + 7});
    EXPECT_EQ(shortest.settings.offsetBytes, 0);
    EXPECT_EQ(shortest.settings.layout, ArrayLayout::Staggered);
}

// A child that sends `bytes` on its report pipe, then exits with `status`
// or, with status -1, stays silent until killed.
ChildProcess childSending(const std::vector<unsigned char> &bytes, int status) {
    // The child writes all its bytes at once, then either waits in pause until it is killed or
    // leaves by _exit, which skips atexit handlers and stdio flushing the child inherited from the
    // test process.
    return startChild([&](int reports, int) {
        frames::writeAll(reports, bytes.data(), bytes.size());
        if (status < 0) pause();
        _exit(status);
    });
}

std::vector<unsigned char> concat(std::initializer_list<std::vector<unsigned char>> parts) {
    std::vector<unsigned char> all;
    for (const auto &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The one reading of both forms: what each final frame makes of the outcome,
// a final frame standing over what comes after it, a damaged stream told
// with the form's prefix, and the end of a child that gave no answer.
TEST(CollectOutcome, FoldsFramesAndTheEndOfTheChild) {
    frames::Checked checked;
    checked.error = 0.5;
    frames::Fault fault;
    fault.array = 2;
    const auto progress = frames::encode(frames::Progress{});
    // A header's worth of 'x' fails the magic check, which the "damage" case expects as "not a
    // frame of fftbench's" behind the runner's prefix.
    const auto garbage = std::vector<unsigned char>(frames::kHeaderBytes, 'x');
    const struct {
        const char *what;
        std::vector<unsigned char> bytes;
        int status;
        bool checksResults;  // the runner's form: a Result is turned into the outcome
        ChildOutcome::Kind kind;
        const char *why;
        int exitCode;
    } cases[] = {
        {"checked", concat({progress, frames::encode(checked)}), 0, false, ChildOutcome::Finished, "", 0},
        {"checked, then damage", concat({frames::encode(checked), garbage}), 0, false, ChildOutcome::Finished, "", 0},
        {"fault after checked", concat({frames::encode(checked), frames::encode(fault)}), 3, false,
         ChildOutcome::Faulted, "", 0},
        {"crash", frames::encode(frames::Crash{5, "EXCEPTION_ILLEGAL_INSTRUCTION"}), 3, true, ChildOutcome::Signaled,
         "EXCEPTION_ILLEGAL_INSTRUCTION", 0},
        {"error", frames::encode(frames::Error{"bad slot"}), 2, true, ChildOutcome::Exited, "runner: bad slot", 0},
        {"damage", concat({progress, garbage}), 0, true, ChildOutcome::Exited, "runner: not a frame of fftbench's", 0},
        {"result from a child that checks its own", concat({progress, frames::encode(frames::Result{})}), 0, false,
         ChildOutcome::Exited, "a Result frame from a child that checks its own result", 0},
        {"result for no threads", frames::encode(frames::Result{}), 0, true, ChildOutcome::Exited,
         "runner returned arrays for another number of threads", 0},
        {"no final frame", progress, 7, false, ChildOutcome::Exited, "", 7},
        {"silent", progress, -1, false, ChildOutcome::TimedOut, "", 0},
    };
    for (const auto &c : cases) {
        Collecting how;
        // Only the runner's form gets an error prefix and a takeResult handler; without a handler
        // a Result frame is itself an error, as the "result from a child that checks its own" case
        // expects.
        if (c.checksResults) {
            how.errorPrefix = "runner: ";
            how.takeResult = [](const frames::Result &, ChildOutcome &outcome) {
                outcome.kind = ChildOutcome::Exited;
                outcome.why = "runner returned arrays for another number of threads";
            };
        }
        int reports = 0;
        ChildWatch watch;
        // Counts calls to reported; every case sends at least one frame, and the last check
        // expects each case to have passed one on.
        watch.reported = [&] { ++reports; };
        // The silent child never exits, so its TimedOut outcome must come from the time limits
        // collectOutcome is given here.
        const ChildOutcome outcome = collectOutcome(childSending(c.bytes, c.status), 5.0, 0.3, watch, how);
        EXPECT_EQ(outcome.kind, c.kind) << c.what << ": " << outcome.why;
        // rfind at 0 tests that why starts with the expected text, so an empty expectation matches
        // any reason.
        EXPECT_EQ(outcome.why.rfind(c.why, 0), 0u) << c.what << ": " << outcome.why;
        // Exit codes are compared only for a plain exit with no reason, as in "no final frame",
        // where the child's status 7 must come through.
        if (c.kind == ChildOutcome::Exited && !*c.why) {
            EXPECT_EQ(outcome.exitCode, c.exitCode) << c.what;
        }
        // The "checked, then damage" case lands here too: garbage after a final Checked frame
        // leaves the outcome Finished with its error 0.5.
        if (c.kind == ChildOutcome::Finished) {
            EXPECT_EQ(outcome.checked.error, 0.5) << c.what;
        }
        // In "fault after checked" the Fault sent after a Checked decides the outcome, and its
        // array must be the one sent.
        if (c.kind == ChildOutcome::Faulted) {
            EXPECT_EQ(outcome.fault.array, 2) << c.what;
        }
        EXPECT_GT(reports, 0) << c.what;
    }
}

}  // namespace
}  // namespace fftbench
