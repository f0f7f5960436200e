#include "cli/Patch.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

constexpr std::string_view IpsMagic = "PATCH";
constexpr std::string_view IpsEnd = "EOF";
constexpr std::size_t IpsEndOffset = 0x454F46; // reads as "EOF"
constexpr std::size_t IpsMaxOffset = 0xFFFFFF;
constexpr std::size_t IpsMaxRecord = 0xFFFF;
// Equal bytes up to a record header's size cost less inside a record than a
// new header does.
constexpr std::size_t IpsMergeGap = 5;
// A run record takes 8 bytes: it beats a record of its own from 4 bytes on,
// and is worth ending a record for (whose rest then needs a header of 5) from
// 14 on.
constexpr std::size_t IpsRunAlone = 4;
constexpr std::size_t IpsRunInRecord = 14;

constexpr std::string_view BpsMagic = "BPS1";
constexpr std::size_t BpsFooterSize = 12;
// Farther than any file reaches; keeps a hostile step from overflowing.
constexpr std::uint64_t BpsFarthestStep = std::uint64_t {1} << 40;
// What the writer hashes to find copies, and at most how many slots it keeps
// for each file (4 bytes a slot).
constexpr std::size_t BpsKeyBytes = 8;
constexpr unsigned BpsMaxSlotBits = 22;
// After each 2^BpsSparseShift bytes to carry, the search steps one byte
// further, up to BpsSparsestStep.
constexpr unsigned BpsSparseShift = 6;
constexpr std::size_t BpsSparsestStep = 8;
// An action this long is taken without looking one byte further.
constexpr std::size_t BpsLongAction = 64;

// The values are those of the lowest two bits of an action's number in the patch.
enum TBpsAction : std::uint64_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

void Append(TBytes& out, std::string_view text)
{
    for (const char c : text)
        out.push_back(static_cast<std::uint8_t>(c));
}

// The lowest `size` bytes are written, highest first: 0x012345 with size 3 gives 01 23 45.
void AppendBigEndian(TBytes& out, std::uint32_t value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendLittleEndian32(TBytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Seven bits a byte, low first, the last byte flagged with 0x80; one is taken
// off after each byte so that every number has exactly one encoding.
void AppendBpsNumber(TBytes& out, std::uint64_t value)
{
    for (;;) {
        // 127 becomes the single byte FF. For 128 the low bits are 0 and 1 remains, so 00 is
        // written, the 1 drops to 0, and the last byte is 80.
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
        --value;
    }
}

bool StartsWith(const TBytes& bytes, std::string_view magic)
{
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

[[noreturn]] void Damaged(const std::string& what)
{
    throw TPatchError("damaged patch: " + what);
}

// A cursor over the part of a patch from `begin` up to `end`. It keeps a reference, so the patch
// must outlive it. Position must not pass End, or Left would wrap round to a huge number.
class TReader {
public:
    TReader(const TBytes& bytes, std::size_t begin, std::size_t end) : Position(begin), Bytes(bytes), End(end) {}

    std::size_t Position;
    std::size_t Left() const { return End - Position; }

    const std::uint8_t* Take(std::size_t count, const char* what)
    {
        // Compared with what is left, not added to Position, so that a huge count cannot overflow
        // the sum.
        if (count > Left())
            Damaged(std::string("it ends inside ") + what);
        const auto* data = Bytes.data() + Position;
        Position += count;
        return data;
    }

    std::uint32_t BigEndian(int size, const char* what)
    {
        const auto* data = Take(static_cast<std::size_t>(size), what);
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | data[i];
        return value;
    }

    // Undoes AppendBpsNumber. For 00 80 the first byte adds 0, then shift becomes 128 and is added
    // for the one taken off in writing; the second byte adds 0 and ends the number at 128.
    std::uint64_t BpsNumber(const char* what)
    {
        std::uint64_t value = 0;
        std::uint64_t shift = 1;
        for (;;) {
            const std::uint8_t byte = *Take(1, what);
            value += (byte & 0x7F) * shift;
            if (byte & 0x80)
                return value;
            // The ninth byte, where shift is 2^56, must be the last. Up to there the sum fits into
            // 64 bits.
            if (shift > (std::uint64_t {1} << 49))
                Damaged(std::string("a number too large in ") + what);
            shift <<= 7;
            value += shift;
        }
    }

private:
    const TBytes& Bytes;
    std::size_t End;
};

// The caller must make sure that four bytes exist from `at` on.
std::uint32_t LittleEndian32(const TBytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
        | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::string Hex32(std::uint32_t value)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = Digits[value & 0xF];
    return text;
}

// Refused before the result grows: it is held to the bound its inputs have.
void RequireWithin(std::uint64_t size, const TReadBound& bound, const std::string& what)
{
    if (size > bound.Bytes)
        throw TPatchError(what + std::to_string(size) + " bytes, more than the " + bound.Text + " " + bound.What
            + " may have");
}

TBytes ApplyIps(const TBytes& image, const TBytes& patch, const TReadBound& bound)
{
    TBytes result = image;
    // Records and runs may write past the image's end, which lengthens it.
    const auto reach = [&](std::size_t end, const std::string& what) {
        RequireWithin(end, bound, what);
        if (result.size() < end)
            result.resize(end);
    };
    TReader reader(patch, IpsMagic.size(), patch.size());
    for (;;) {
        if (reader.Left() >= IpsEnd.size() && std::equal(IpsEnd.begin(), IpsEnd.end(), patch.begin() + static_cast<std::ptrdiff_t>(reader.Position))) {
            reader.Position += IpsEnd.size();
            if (reader.Left() == 3) {
                const std::size_t size = reader.BigEndian(3, "the size to truncate to");
                RequireWithin(size, bound, "a size to truncate to of ");
                result.resize(size);
            } else if (reader.Left() != 0)
                Damaged("bytes after its end mark");
            return result;
        }
        if (reader.Left() == 0)
            Damaged("it has no end mark");
        const std::size_t offset = reader.BigEndian(3, "a record's offset");
        const std::size_t length = reader.BigEndian(2, "a record's length");
        if (length != 0) {
            const auto* data = reader.Take(length, "a record's bytes");
            reach(offset + length, "a record that makes the result ");
            std::copy(data, data + length, result.begin() + static_cast<std::ptrdiff_t>(offset));
        } else {
            const std::size_t run = reader.BigEndian(2, "a run's length");
            const std::uint8_t value = *reader.Take(1, "a run's byte");
            if (run == 0)
                Damaged("a run of no bytes");
            reach(offset + run, "a run that makes the result ");
            std::fill_n(result.begin() + static_cast<std::ptrdiff_t>(offset), run, value);
        }
    }
}

// The CRC-32s that end a BPS patch.
struct TBpsFooter {
    std::uint32_t SourceCrc;
    std::uint32_t TargetCrc;
};

// Checked before anything else is read: the patch's own CRC-32 must hold.
TBpsFooter ReadBpsFooter(const TBytes& patch)
{
    // The magic, three numbers of at least one byte each and the footer make 19 bytes. With fewer,
    // the subtractions below could wrap.
    if (patch.size() < BpsMagic.size() + 3 + BpsFooterSize)
        Damaged("too short for a BPS patch");
    const std::size_t footer = patch.size() - BpsFooterSize;
    const std::uint32_t patchCrc = LittleEndian32(patch, footer + 8);
    // The last four bytes are this checksum itself and are left out of it.
    if (crc32_z(0, patch.data(), patch.size() - 4) != patchCrc)
        Damaged("its own CRC-32 does not hold");
    return {LittleEndian32(patch, footer), LittleEndian32(patch, footer + 4)};
}

// The sizes after the magic, the metadata passed over; the source must be
// `image`. Returns the target's size.
std::uint64_t ReadBpsSizes(TReader& reader, const TBytes& image, std::uint32_t sourceCrc, const TReadBound& bound)
{
    const std::uint64_t sourceSize = reader.BpsNumber("the source size");
    const std::uint64_t targetSize = reader.BpsNumber("the target size");
    RequireWithin(targetSize, bound, "a result of ");
    const std::uint64_t metadataSize = reader.BpsNumber("the metadata size");
    if (metadataSize > reader.Left())
        Damaged("it ends inside the metadata");
    reader.Take(static_cast<std::size_t>(metadataSize), "the metadata");

    const std::uint32_t imageCrc = Crc32(image);
    if (sourceSize != image.size() || imageCrc != sourceCrc)
        throw TPatchError("made for another image: its source has " + std::to_string(sourceSize)
                + " bytes and CRC-32 " + Hex32(sourceCrc) + ", this image " + std::to_string(image.size())
                + " bytes and CRC-32 " + Hex32(imageCrc),
            true);
    return targetSize;
}

// Builds the target from its first byte on by the patch's actions, each
// checked against the file it reads.
class TBpsTargetBuilder {
public:
    TBpsTargetBuilder(TReader& reader, const TBytes& source, std::uint64_t targetSize)
        : Reader(reader), Source(source), TargetSize(targetSize)
    {
        Target.reserve(static_cast<std::size_t>(targetSize));
    }

    // Runs until the reader is at its end, then moves the target out, so a builder serves for one
    // call. Whether the target is complete is left to ApplyBps.
    TBytes Build()
    {
        while (Reader.Left() > 0)
            Act(Reader.BpsNumber("an action"));
        return std::move(Target);
    }

private:
    void Act(std::uint64_t command)
    {
        // The low two bits choose the action and the rest is the length less one: 13 is 3 << 2 |
        // 1, a TargetRead of 4 bytes.
        const std::uint64_t length = (command >> 2) + 1;
        // Each action passes this test before it adds bytes, so Target stays within TargetSize and
        // the subtraction cannot wrap.
        if (length > TargetSize - Target.size())
            Damaged("actions beyond the target's size");
        const auto count = static_cast<std::size_t>(length);
        switch (command & 3) {
        case SourceRead:
            ReadSource(count);
            break;
        case TargetRead:
            ReadPatch(count);
            break;
        case SourceCopy:
            CopySource(count);
            break;
        case TargetCopy:
            CopyTarget(count);
            break;
        }
    }

    void ReadSource(std::size_t count)
    {
        // This action has no offset of its own: it reads the source at the place the target has
        // reached.
        if (Target.size() + count > Source.size())
            Damaged("a read beyond the source's end");
        Target.insert(Target.end(), Source.begin() + static_cast<std::ptrdiff_t>(Target.size()),
            Source.begin() + static_cast<std::ptrdiff_t>(Target.size() + count));
    }

    void ReadPatch(std::size_t count)
    {
        const auto* data = Reader.Take(count, "the target's bytes");
        Target.insert(Target.end(), data, data + count);
    }

    void CopySource(std::size_t count)
    {
        // Move vouches for the first byte only; the end of the copy is checked after it.
        Move(SourceRelative, Source.size());
        if (static_cast<std::uint64_t>(SourceRelative) + count > Source.size())
            Damaged("a copy beyond the source's end");
        Target.insert(Target.end(), Source.begin() + SourceRelative, Source.begin() + SourceRelative + static_cast<std::ptrdiff_t>(count));
        SourceRelative += static_cast<std::int64_t>(count);
    }

    // Byte by byte: the copy may overlap what it writes.
    void CopyTarget(std::size_t count)
    {
        // Only the start needs a check, as each step adds a byte before the next is read. With AB
        // as target, a copy of 5 from position 0 appends ABABA.
        Move(TargetRelative, Target.size());
        for (std::size_t i = 0; i < count; ++i)
            Target.push_back(Target[static_cast<std::size_t>(TargetRelative++)]);
    }

    // A copy's offset is a signed step from where the last copy of its kind ended.
    void Move(std::int64_t& position, std::size_t limit)
    {
        const std::uint64_t coded = Reader.BpsNumber("a copy's offset");
        const auto distance = static_cast<std::int64_t>(std::min<std::uint64_t>(coded >> 1, BpsFarthestStep));
        position += coded & 1 ? -distance : distance;
        if (position < 0 || static_cast<std::uint64_t>(position) >= limit)
            Damaged("a copy from outside its file");
    }

    TReader& Reader;
    const TBytes& Source;
    std::uint64_t TargetSize;
    TBytes Target;
    std::int64_t SourceRelative = 0;
    std::int64_t TargetRelative = 0;
};

TBytes ApplyBps(const TBytes& image, const TBytes& patch, const TReadBound& bound)
{
    const TBpsFooter footer = ReadBpsFooter(patch);
    TReader reader(patch, BpsMagic.size(), patch.size() - BpsFooterSize);
    const std::uint64_t targetSize = ReadBpsSizes(reader, image, footer.SourceCrc, bound);
    TBytes target = TBpsTargetBuilder(reader, image, targetSize).Build();
    if (target.size() != targetSize)
        Damaged("its actions build " + std::to_string(target.size()) + " of the target's " + std::to_string(targetSize) + " bytes");
    if (Crc32(target) != footer.TargetCrc)
        Damaged("the result's CRC-32 does not match the target's");
    return target;
}

// Writes the records that make `edited` from `original`: a run record for a
// run of equal bytes, otherwise records of the bytes themselves, each reaching
// from a changed byte to a changed byte. A byte that has not changed may be
// written again, which is how records pass short gaps and runs cover bytes
// that already held their value.
class TIpsWriter {
public:
    TIpsWriter(const TBytes& original, const TBytes& edited, TBytes& patch)
        : Original(original), Edited(edited), Patch(patch)
    {
    }

    void Write()
    {
        std::size_t i = 0;
        while (i < Edited.size()) {
            if (!Differs(i)) {
                ++i;
            } else if (i == IpsEndOffset) {
                // A record there would read as the end mark: one byte earlier instead.
                AppendRecord(i - 1, i + 1);
                i += 1;
            } else if (const std::size_t run = RunToWrite(i); run >= IpsRunAlone) {
                AppendRun(i, run);
                i += run;
            } else {
                i = AppendRecordFrom(i);
            }
        }
    }

private:
    // Past the original's end a patcher fills gaps with zeros; the last byte
    // is always written, so that the result reaches its length.
    bool Differs(std::size_t i) const
    {
        if (i < Original.size())
            return Edited[i] != Original[i];
        return Edited[i] != 0 || i + 1 == Edited.size();
    }

    // From the changed byte `i` to the last changed byte of the run of equal
    // bytes it lies in, at most a record's length.
    std::size_t RunToWrite(std::size_t i)
    {
        if (i < RunStart || i >= RunEnd) {
            RunStart = i;
            RunEnd = i + 1;
            LastChanged = i;
            while (RunEnd < Edited.size() && Edited[RunEnd] == Edited[i]) {
                if (Differs(RunEnd))
                    LastChanged = RunEnd;
                ++RunEnd;
            }
        }
        return std::min(LastChanged + 1 - i, IpsMaxRecord);
    }

    // One record of bytes from `start`, ended by a gap worth a new header, by
    // a run worth a record of its own, or by the largest length. Returns its end.
    std::size_t AppendRecordFrom(std::size_t start)
    {
        std::size_t end = start + 1;
        for (std::size_t j = end; j < Edited.size() && j < start + IpsMaxRecord; ++j) {
            if (!Differs(j)) {
                if (j + 1 - end >= IpsMergeGap)
                    break;
            } else if (RunToWrite(j) >= IpsRunInRecord) {
                break;
            } else {
                end = j + 1;
            }
        }
        AppendRecord(start, end);
        return end;
    }

    void AppendRecord(std::size_t start, std::size_t end)
    {
        AppendBigEndian(Patch, static_cast<std::uint32_t>(start), 3);
        AppendBigEndian(Patch, static_cast<std::uint32_t>(end - start), 2);
        Patch.insert(Patch.end(), Edited.begin() + static_cast<std::ptrdiff_t>(start), Edited.begin() + static_cast<std::ptrdiff_t>(end));
    }

    void AppendRun(std::size_t start, std::size_t length)
    {
        AppendBigEndian(Patch, static_cast<std::uint32_t>(start), 3);
        AppendBigEndian(Patch, 0, 2);
        AppendBigEndian(Patch, static_cast<std::uint32_t>(length), 2);
        Patch.push_back(Edited[start]);
    }

    const TBytes& Original;
    const TBytes& Edited;
    TBytes& Patch;
    // The run of equal bytes last measured, and its last changed byte.
    std::size_t RunStart = 0;
    std::size_t RunEnd = 0;
    std::size_t LastChanged = 0;
};

std::size_t BpsNumberSize(std::uint64_t value)
{
    std::size_t size = 1;
    for (value >>= 7; value != 0; value >>= 7) {
        --value;
        ++size;
    }
    return size;
}

// The first place of each key of BpsKeyBytes bytes that a file holds, by a
// hash; a place found is only a guess, to be compared byte by byte.
class TBpsKeyIndex {
public:
    explicit TBpsKeyIndex(const TBytes& file) : File(file)
    {
        while (Bits < BpsMaxSlotBits && (std::size_t {1} << Bits) < file.size())
            ++Bits;
        Slots.assign(std::size_t {1} << Bits, None);
    }

    static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();

    // Adds the places before `end` not added yet.
    void AddUpTo(std::size_t end)
    {
        for (; Added < end && Added + BpsKeyBytes <= File.size(); ++Added) {
            // A key fills the number whole, so that shifting drops its first byte.
            static_assert(BpsKeyBytes == sizeof(std::uint64_t));
            Key = Added == 0 ? KeyAt(File, 0) : Key << 8 | File[Added + BpsKeyBytes - 1];
            auto& slot = Slots[Slot(Key)];
            if (slot == None)
                slot = static_cast<std::uint32_t>(Added);
        }
    }

    // The first place added of the key at `at` in `file`, or None.
    std::uint32_t Find(const TBytes& file, std::size_t at) const { return Slots[Slot(KeyAt(file, at))]; }

private:
    // The bytes taken in the same order on every machine, so that the patch is too.
    static std::uint64_t KeyAt(const TBytes& file, std::size_t at)
    {
        std::uint64_t key = 0;
        for (std::size_t i = 0; i < BpsKeyBytes; ++i)
            key = key << 8 | file[at + i];
        return key;
    }

    std::size_t Slot(std::uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - Bits)); }

    const TBytes& File;
    unsigned Bits = 10;
    std::vector<std::uint32_t> Slots;
    std::size_t Added = 0;
    std::uint64_t Key = 0;
};

// Builds the target from its first byte on, at each place taking the action
// that saves the most against carrying the bytes in the patch: reading the
// source where it holds the same bytes, copying from elsewhere in the source
// (data that moved) or from the target already made (repeats, and runs: a
// copy from one byte back), else carrying the bytes.
class TBpsWriter {
public:
    TBpsWriter(const TBytes& original, const TBytes& edited, TBytes& patch)
        : Source(original), Target(edited), Patch(patch), SourceKeys(original), TargetKeys(edited)
    {
    }

    void Write()
    {
        SourceKeys.AddUpTo(Source.size());
        std::size_t i = 0;
        std::size_t carried = 0; // where the bytes to carry begin
        while (i < Target.size()) {
            TargetKeys.AddUpTo(i);
            TAction action = Best(i, i > carried);
            if (action.Length == 0) {
                // A long stretch of new bytes is searched ever more sparsely;
                // a match found late reaches back to where it begins.
                i = std::min(i + 1 + std::min((i - carried) >> BpsSparseShift, BpsSparsestStep - 1), Target.size());
                continue;
            }
            if (CarryingOneMorePays(action, i, i > carried)) {
                ++i;
                continue;
            }
            ReachBack(action, i, carried);
            AppendCarried(carried, i);
            Append(action);
            i += action.Length;
            carried = i;
        }
        AppendCarried(carried, i);
    }

private:
    struct TAction {
        TBpsAction Kind = SourceRead;
        std::size_t From = 0;
        std::size_t Length = 0; // 0: none worth taking
    };

    // The copies' offsets are steps from where the last copy of their kind ended.
    static std::uint64_t Step(std::size_t from, std::size_t relative)
    {
        return from >= relative ? std::uint64_t {from - relative} << 1 : std::uint64_t {relative - from} << 1 | 1;
    }

    std::size_t Cost(const TAction& action) const
    {
        const std::size_t command = BpsNumberSize((std::uint64_t {action.Length} - 1) << 2 | action.Kind);
        if (action.Kind == SourceCopy)
            return command + BpsNumberSize(Step(action.From, SourceRelative));
        if (action.Kind == TargetCopy)
            return command + BpsNumberSize(Step(action.From, TargetRelative));
        return command;
    }

    // Against carrying the bytes: the bytes themselves, and the carrying
    // action's own number where none is under way.
    std::ptrdiff_t Saving(const TAction& action, bool carrying) const
    {
        return static_cast<std::ptrdiff_t>(action.Length + (carrying ? 0 : 1)) - static_cast<std::ptrdiff_t>(Cost(action));
    }

    std::size_t Matching(const TBytes& file, std::size_t from, std::size_t at) const
    {
        std::size_t length = 0;
        while (from + length < file.size() && at + length < Target.size() && file[from + length] == Target[at + length])
            ++length;
        return length;
    }

    TAction Best(std::size_t at, bool carrying) const
    {
        TAction best;
        std::ptrdiff_t bestSaving = 0;
        const auto consider = [&](TBpsAction kind, std::size_t from) {
            const TBytes& file = kind == TargetCopy ? Target : Source;
            const TAction action {kind, from, Matching(file, from, at)};
            if (action.Length == 0)
                return;
            if (const std::ptrdiff_t saving = Saving(action, carrying); saving > bestSaving) {
                best = action;
                bestSaving = saving;
            }
        };
        if (at < Source.size())
            consider(SourceRead, at);
        if (SourceRelative != at && SourceRelative < Source.size())
            consider(SourceCopy, SourceRelative);
        const bool keyed = at + BpsKeyBytes <= Target.size();
        if (keyed && Source.size() >= BpsKeyBytes) {
            if (const std::uint32_t from = SourceKeys.Find(Target, at); from != TBpsKeyIndex::None && from != at)
                consider(SourceCopy, from);
        }
        if (at > 0) {
            consider(TargetCopy, at - 1);
            if (TargetRelative < at - 1)
                consider(TargetCopy, TargetRelative);
        }
        if (keyed) {
            if (const std::uint32_t from = TargetKeys.Find(Target, at); from != TBpsKeyIndex::None && from < at)
                consider(TargetCopy, from);
        }
        return best;
    }

    // Whether carrying the byte at `at` and acting from the next saves more
    // than `action` does, the cost of that byte taken into account.
    bool CarryingOneMorePays(const TAction& action, std::size_t at, bool carrying)
    {
        if (action.Length >= BpsLongAction || at + 1 >= Target.size())
            return false;
        TargetKeys.AddUpTo(at + 1);
        const TAction next = Best(at + 1, true);
        return next.Length > 0 && Saving(next, true) > Saving(action, carrying) + 1;
    }

    // An action that matches some of the bytes to carry before it takes them too.
    void ReachBack(TAction& action, std::size_t& at, std::size_t carried) const
    {
        const TBytes& file = action.Kind == TargetCopy ? Target : Source;
        while (at > carried && action.From > 0 && file[action.From - 1] == Target[at - 1]) {
            --action.From;
            --at;
            ++action.Length;
        }
    }

    void AppendCarried(std::size_t from, std::size_t to)
    {
        if (from == to)
            return;
        AppendBpsNumber(Patch, (std::uint64_t {to - from} - 1) << 2 | TargetRead);
        Patch.insert(Patch.end(), Target.begin() + static_cast<std::ptrdiff_t>(from), Target.begin() + static_cast<std::ptrdiff_t>(to));
    }

    void Append(const TAction& action)
    {
        AppendBpsNumber(Patch, (std::uint64_t {action.Length} - 1) << 2 | action.Kind);
        if (action.Kind == SourceCopy) {
            AppendBpsNumber(Patch, Step(action.From, SourceRelative));
            SourceRelative = action.From + action.Length;
        } else if (action.Kind == TargetCopy) {
            AppendBpsNumber(Patch, Step(action.From, TargetRelative));
            TargetRelative = action.From + action.Length;
        }
    }

    const TBytes& Source;
    const TBytes& Target;
    TBytes& Patch;
    TBpsKeyIndex SourceKeys;
    TBpsKeyIndex TargetKeys;
    std::size_t SourceRelative = 0;
    std::size_t TargetRelative = 0;
};

} // namespace

std::uint32_t Crc32(const TBytes& bytes)
{
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

TBytes MakeIpsPatch(const TBytes& original, const TBytes& edited)
{
    if (edited.size() > IpsMaxOffset)
        throw TPatchError("IPS cannot describe an image of more than " + std::to_string(IpsMaxOffset) + " bytes; use BPS");
    TBytes patch(IpsMagic.begin(), IpsMagic.end());
    TIpsWriter(original, edited, patch).Write();
    Append(patch, IpsEnd);
    if (edited.size() < original.size())
        AppendBigEndian(patch, static_cast<std::uint32_t>(edited.size()), 3);
    return patch;
}

TBytes MakeBpsPatch(const TBytes& original, const TBytes& edited)
{
    TBytes patch(BpsMagic.begin(), BpsMagic.end());
    AppendBpsNumber(patch, original.size());
    AppendBpsNumber(patch, edited.size());
    AppendBpsNumber(patch, 0);
    TBpsWriter(original, edited, patch).Write();
    AppendLittleEndian32(patch, Crc32(original));
    AppendLittleEndian32(patch, Crc32(edited));
    AppendLittleEndian32(patch, Crc32(patch));
    return patch;
}

TPatchFormat PatchFormatOf(const TBytes& patch)
{
    if (StartsWith(patch, BpsMagic))
        return TPatchFormat::Bps;
    if (StartsWith(patch, IpsMagic))
        return TPatchFormat::Ips;
    throw TPatchError("not an IPS or BPS patch");
}

TBytes ApplyPatch(const TBytes& image, const TBytes& patch, const TReadBound& bound)
{
    return PatchFormatOf(patch) == TPatchFormat::Bps ? ApplyBps(image, patch, bound) : ApplyIps(image, patch, bound);
}
