/*
 * Exercises the host object library through its public headers: building drawing and alignment
 * objects, handing them to a DexData, and checking what is kept, refused, freed and listed.
 * Ownership runs through most of it: objects come from make, get a holder when a dataset,
 * dictionary, alignment or DexHostRef takes them, and go when the last holder lets go, which
 * Tracked reports through a flag. Objects without a holder are deleted by the test itself. Later
 * tests build larger object trees and compare the text from dataset_text with an expected string,
 * so the order of adding matters there. The stop flag and the armed allocation failure are shared
 * by the process, so the tests that touch them put them back at the end.
 */
#include <dexcore/dex_testing.h>
#include <dexcore/dexcore.h>

#include <brvmath/alignment.h>
#include <brvutils/brv_new.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace brv::ie;
using brv_text::CBrvStringW;

namespace {

// Allocation as a plug-in does it: brv_operator_new, then placement new.
template <typename T, typename... Args> T* make(Args&&... args) {
    // The memory has to come from brv_operator_new because the other side gives it back with free,
    // whether through a virtual destructor or by hand. Memory from another allocator could not be
    // released that way.
    void* memory = brv_operator_new(sizeof(T));
    // A failed allocation comes back as null instead of an exception, and the constructor is not
    // run. Callers in these tests use the result directly, so they count on the allocation
    // succeeding.
    if (!memory)
        return nullptr;
    // The arguments are forwarded with their value category, so a temporary string given to make
    // can be moved into the new object and a named one is copied. For a Tracked type the first
    // argument is the address of its flag.
    return new (memory) T(std::forward<Args>(args)...);
}

// Host classes whose destruction a test can see.
template <typename Base> struct Tracked : Base {
    // The flag's address comes first and the rest goes to Base unchanged, so one wrapper fits host
    // classes with different constructors. The object keeps only the pointer: the flag must live
    // longer than the object, which is why tests declare their flags before the DexData or outside
    // the inner block.
    template <typename... Args>
    explicit Tracked(bool* gone, Args&&... args) : Base(std::forward<Args>(args)...), gone(gone) {}
    // Marked override, so it compiles only where Base has a virtual destructor. That is also what
    // makes the flag change when the host destroys the object through one of its own base types.
    ~Tracked() override { *gone = true; }
    bool* gone;
};

// The arguments are in the host's order, y before x. station(200, 100, 50.25) is 200 north, 100
// east, at height 50.25. Swapping the first two would still compile and mirror the geometry.
DexStation station(double y, double x, double z) {
    DexStation s(eDexStationDesign, eDexCSPlaneGrid);
    s.setPosition(y, x, z);
    return s;
}

} // namespace

TEST(DexOwnership, HandedOverObjectsAreFreedByTheHost) {
    // The flags stand outside the inner block because the destructors write to them when DexData
    // goes at the closing brace, and they are read after that.
    bool lineGone = false, propsGone = false, layerGone = false, surfaceGone = false;
    {
        // The DexData owns the whole tree built below. Its end of scope is the event under test,
        // since nothing in the block deletes an object itself.
        DexData data;
        auto* layer = make<Tracked<DexLayer>>(&layerGone);
        layer->setName(CBrvStringW(L"Road"));
        ASSERT_TRUE(data.getIEDrawDictionary()->addLayer(layer));
        EXPECT_TRUE(layer->isHeldByHost());

        auto* line = make<Tracked<DexPolyLine>>(&lineGone, false);
        line->addStation(station(1, 2, 3));
        // The properties get the line as their holder, not the dataset. They are freed as a
        // consequence of the line going, which makes propsGone a check on a chain of two releases.
        ASSERT_TRUE(line->setDrawProperties(make<Tracked<DexDrawLineProperties>>(&propsGone)));
        // With false as second argument the line keeps its own properties beside the layer. With
        // true they would be dropped here, and propsGone would already be set before the block
        // ends.
        line->setLayer(layer, false);
        ASSERT_TRUE(data.getCurDataset()->add(line));

        auto* surface = make<Tracked<DexSurface>>(&surfaceGone);
        ASSERT_TRUE(data.getCurDataset()->add(surface));

        // A second add of the same object is refused and holds nothing more.
        EXPECT_FALSE(data.getCurDataset()->add(line));
        // Refusal must leave the holder count as it was. Were it raised to 2 by a failed add, the
        // release at the end of the DexData would bring it down to 1 and the object would stay
        // alive.
        EXPECT_FALSE(data.getIEDrawDictionary()->addLayer(layer));
        EXPECT_EQ(line->getHolderCount(), 1);
        // One element although two adds succeeded: the surface is kept in a list of its own and is
        // not counted here.
        EXPECT_EQ(data.getCurDataset()->getNumberOfElements(), 1);
        // The cast picks one overload of add. A bare nullptr would fit the overloads for other
        // pointer types just as well and the call would be ambiguous.
        EXPECT_FALSE(data.getCurDataset()->add(static_cast<DexObject*>(nullptr)));
        EXPECT_FALSE(lineGone);
    }
    EXPECT_TRUE(lineGone);
    EXPECT_TRUE(propsGone);
    EXPECT_TRUE(layerGone);
    EXPECT_TRUE(surfaceGone);
}

TEST(DexOwnership, ObjectsNotHandedOverAreDestroyedByTheirCreator) {
    bool a = false, b = false, c = false;
    // Through the virtual destructor with delete (the class gives the memory
    // back with free) ...
    DexObject* line = make<Tracked<DexPolyLine>>(&a, false);
    // No holder was ever given to this object, which is what permits the delete. The static type
    // is DexObject, so the flag is reached only through virtual dispatch.
    delete line;
    EXPECT_TRUE(a);
    // ... or destroyed and freed by hand.
    DexArea* area = make<Tracked<DexArea>>(&b, false);
    // The named destructor call is virtual too, so the Tracked part runs first and sets the flag.
    // It ends the object's life but leaves the block allocated, hence the separate free that
    // follows.
    area->~DexArea();
    std::free(area);
    EXPECT_TRUE(b);
    // `new` on a host class allocates the same way.
    IDexDrawProperties* props = new Tracked<DexDrawAreaProperties>(&c);
    delete props;
    EXPECT_TRUE(c);
}

TEST(DexOwnership, ReplacedPropertiesAreLetGo) {
    bool first = false, second = false, fill = false;
    {
        // The area is never handed to a DexData in this test, so it has no holder and the test
        // deletes it. What it holds itself, the properties, is still released by the area.
        auto* area = make<DexArea>(false);
        area->setDrawProperties(make<Tracked<DexDrawLineProperties>>(&first));
        // The second set releases the first properties, whose only holder was the area, so they
        // are destroyed inside this call. A pointer to the old properties must not be used
        // afterwards.
        area->setDrawProperties(make<Tracked<DexDrawLineProperties>>(&second));
        EXPECT_TRUE(first);
        EXPECT_FALSE(second);
        area->setAreaDrawProperties(make<Tracked<DexDrawAreaProperties>>(&fill));
        // Null is refused and does not clear what is set: the second properties remain. Removing
        // an object's own line properties is done through its layer instead, as the next step
        // shows.
        EXPECT_FALSE(area->setDrawProperties(nullptr));
        EXPECT_NE(area->getDrawProperties(), nullptr);

        // On a layer with byLayer true the object's own line properties go.
        DexLayer* layer = make<DexLayer>();
        area->setLayer(layer, true);
        EXPECT_TRUE(second);
        EXPECT_EQ(area->getDrawProperties(), nullptr);
        EXPECT_EQ(area->getLayer(), layer);
        // The area goes before the layer because it still refers to it. The fill properties
        // belonged to the area and go along with it.
        delete area;
        EXPECT_TRUE(fill);
        delete layer;
    }
}

TEST(DexOwnership, RegisteredAlignmentPartsOutliveTheirAlignment) {
    bool horizontalGone = false, verticalGone = false, sectionGone = false;
    // Declared outside the block so that the dictionary is still there after the alignment has
    // been deleted. The checks after the block look at what it kept.
    DexData data;
    {
        auto* alignment = make<DexAlignment>();
        auto* h = make<Tracked<DexHorizontalAlignment>>(&horizontalGone);
        auto* v = make<Tracked<DexVerticalAlignment>>(&verticalGone);
        h->setName(CBrvStringW(L"H"));
        // The section is held by the vertical part and the vertical part by the alignment, so
        // deleting the alignment must bring down two levels. sectionGone is the evidence for the
        // lower one.
        v->addLongSection(make<Tracked<DexLongSection>>(&sectionGone, 0));
        ASSERT_TRUE(alignment->setAlignmentPart(h));
        ASSERT_TRUE(alignment->setAlignmentPart(v));
        EXPECT_EQ(alignment->getAlignmentPart(0), h);
        EXPECT_EQ(alignment->getAlignmentPart(1), v);
        // Index 0 gives the horizontal part and 1 the vertical one, whatever the order of setting.
        // An index outside these gives null.
        EXPECT_EQ(alignment->getAlignmentPart(2), nullptr);
        ASSERT_TRUE(data.getIEAlignmentPartsDictionary()->addAlignmentPart(h));
        EXPECT_FALSE(data.getIEAlignmentPartsDictionary()->addAlignmentPart(h));
        // Two holders: the alignment and the dictionary. The refused second registration added
        // none. The vertical part was not registered and has the alignment alone, which decides
        // which of the two survives the delete.
        EXPECT_EQ(h->getHolderCount(), 2);
        // The importer's early return: the alignment is destroyed, its
        // registered part stays with the dictionary, the other goes with it.
        delete alignment;
    }
    EXPECT_FALSE(horizontalGone);
    EXPECT_TRUE(verticalGone);
    EXPECT_TRUE(sectionGone);
    ASSERT_EQ(data.getIEAlignmentPartsDictionary()->getNumberOfParts(), 1);
    EXPECT_EQ(data.getIEAlignmentPartsDictionary()->getPartAt(0)->getName(), CBrvStringW(L"H"));
    // Down from 2 to 1: the alignment let go of its share when it was deleted, and the
    // dictionary's share keeps the part alive until data is destroyed at the end of the test.
    EXPECT_EQ(data.getIEAlignmentPartsDictionary()->getPartAt(0)->getHolderCount(), 1);
}

TEST(DexOwnership, PartsAddedToDatasetAndDictionaryAreFreedOnce) {
    bool gone = false;
    {
        // The part's holders go from 0 to 1 with the alignment, to 2 with the dictionary, back to
        // 1 when the alignment gets another part, and to 0 when this object is destroyed. The
        // order in which dataset and dictionary are torn down must not matter.
        DexData data;
        auto* alignment = make<DexAlignment>();
        auto* h = make<Tracked<DexHorizontalAlignment>>(&gone);
        alignment->setAlignmentPart(h);
        data.getIEAlignmentPartsDictionary()->addAlignmentPart(h);
        data.getCurDataset()->add(alignment);
        // Replacing the part lets go of the old one; the dictionary still has it.
        alignment->setAlignmentPart(make<DexHorizontalAlignment>());
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

TEST(DexOwnership, RefusedSegmentIsTakenOverAndDestroyed) {
    auto* h = make<DexHorizontalAlignment>();
    brv_math::CCurveSegment curve;
    curve.setStartAndFinal({0, 0}, {10, 0});
    // The two zeros are the start and end chainage given to the segment. A created segment has no
    // holder yet, so until it is added it belongs to the caller.
    DexLine2D* line = DexLine2D::createSegment(curve, 0.0, 0.0);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(h->addSegment(line));
    // Being refused as a repeat differs from being refused for its kind: the segment is already
    // held by this alignment, so it stays alive and in place, as the checks further down confirm.
    EXPECT_FALSE(h->addSegment(line)); // already there: nothing changes
    bool gone = false;
    auto* ip = make<Tracked<DexIntersectionPoint>>(&gone, false);
    // The alignment already has a geometric segment, so the point is turned away, yet it is
    // destroyed in this call. The caller has given it up either way and must not touch ip again.
    EXPECT_FALSE(h->addSegment(ip)); // points and geometric segments do not mix
    EXPECT_TRUE(gone);
    EXPECT_FALSE(h->addSegment(nullptr));
    EXPECT_EQ(h->getNumberOfSegments(), 1);
    EXPECT_EQ(h->getSegmentAt(0), line);
    EXPECT_EQ(h->getSegmentAt(1), nullptr);
    // Deleting the alignment also releases the line it holds, so the line needs no delete of its
    // own.
    delete h;
}

TEST(DexOwnership, AllocationFailures) {
    // The argument counts allocations from here on, so 1 makes the very next one fail. It has to
    // be armed again before each attempt, because the failure is used up by the allocation it
    // hits.
    brv_testing::fail_nth_allocation(1);
    EXPECT_THROW((void)new DexLayer(), std::bad_alloc);
    brv_testing::fail_nth_allocation(1);
    // The nothrow form reports the same failure as null and the constructor is not run, whereas
    // plain new above throws.
    EXPECT_EQ(new (std::nothrow) DexLayer(), nullptr);
    brv_testing::fail_nth_allocation(1);
    brv_math::CCurveSegment curve;
    curve.setStartAndFinal({0, 0}, {1, 0});
    // The curve is set up after arming, so its two steps must not use up the failure themselves.
    // The null shows that it was the segment's own allocation that got it.
    EXPECT_EQ(DexLine2D::createSegment(curve, 0, 0), nullptr);
    // The counter is shared by the process. Without this, a failure still armed could strike in a
    // later test.
    brv_testing::reset_allocation_failures();
}

TEST(DexOwnershipDeathTest, DestroyingAHeldObjectStopsTheProcess) {
    // In this style the test binary is started again for the dying statement, so the child does
    // not inherit a half-used state from threads of the parent. The statement runs in the child
    // alone, and the text given last is a pattern its error output has to match.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            DexData data;
            auto* line = make<DexPolyLine>(false);
            data.getCurDataset()->add(line);
            delete line;
        },
        "still holds it");
}

TEST(DexStopFlag, RaisedAfterTheArmedNumberOfPolls) {
    // Starts from a known state, since the flag is a static of DexData and another test may have
    // left it raised.
    dexcore::testing::reset_stop();
    EXPECT_FALSE(DexData::stopProcess_);
    // Taken after the check above, which read the flag and so counted as a poll itself. Later
    // checks use the difference, which makes them independent of how often the flag was read
    // before.
    const unsigned long before = dexcore::testing::stop_polls();
    // Two polls still answer false and the third answers true. The loop below reads five times,
    // giving false, false, true, true, true: once raised, the flag stays raised until it is reset
    // or assigned.
    dexcore::testing::raise_stop_after_polls(2);
    bool seen[5];
    for (bool& s : seen)
        s = DexData::stopProcess_;
    EXPECT_FALSE(seen[0]);
    EXPECT_FALSE(seen[1]);
    EXPECT_TRUE(seen[2]);
    EXPECT_TRUE(seen[3]);
    EXPECT_TRUE(seen[4]);
    EXPECT_EQ(dexcore::testing::stop_polls() - before, 5u);
    // peek reads the value without counting, so the difference is still 5 in the next check. An
    // ordinary read here would have made it 6.
    EXPECT_TRUE(DexData::stopProcess_.peek()); // no poll
    EXPECT_EQ(dexcore::testing::stop_polls() - before, 5u);

    // Zero leaves no poll to answer false, so the next read is already true.
    dexcore::testing::raise_stop_after_polls(0);
    EXPECT_TRUE(DexData::stopProcess_);

    dexcore::testing::reset_stop();
    EXPECT_FALSE(DexData::stopProcess_);
    // Assignment sets the value at once, with no armed count involved, and false takes it back in
    // the same way.
    DexData::stopProcess_ = true; // the host's own request
    EXPECT_TRUE(DexData::stopProcess_);
    DexData::stopProcess_ = false;
    EXPECT_FALSE(DexData::stopProcess_);
}

TEST(DexFormat, IdAndDataTypes) {
    const DexFormat format(CBrvStringW(L"{99A8F17D-F47E-4447-98FB-138DB80B2526}"),
                           {eDexDataLines, eDexDataAll});
    // The id is compared without regard to letter case but over its full length: one changed
    // digit, a missing closing brace or an extra character at the end makes it unequal, and null
    // is equal to nothing.
    EXPECT_TRUE(format.isIdEqual(L"{99A8F17D-F47E-4447-98FB-138DB80B2526}"));
    EXPECT_TRUE(format.isIdEqual(L"{99a8f17d-f47e-4447-98fb-138db80b2526}"));
    EXPECT_FALSE(format.isIdEqual(L"{99A8F17D-F47E-4447-98FB-138DB80B2527}"));
    EXPECT_FALSE(format.isIdEqual(L"{99A8F17D-F47E-4447-98FB-138DB80B2526"));
    EXPECT_FALSE(format.isIdEqual(L"{99A8F17D-F47E-4447-98FB-138DB80B2526}x"));
    EXPECT_FALSE(format.isIdEqual(nullptr));
    EXPECT_TRUE(format.isDataTypeSupported(eDexDataLines));
    EXPECT_TRUE(format.isDataTypeSupported(eDexDataAll));
    // "All" is a type of its own.
    EXPECT_FALSE(format.isDataTypeSupported(eDexDataAreas));
    EXPECT_FALSE(format.isDataTypeSupported(eDexDataSurfaces));
    // A format with no data types supports none, not even the "all" type. Nothing is assumed for
    // an empty list.
    const DexFormat none(CBrvStringW(L"x"), {});
    EXPECT_FALSE(none.isDataTypeSupported(eDexDataAll));
}

TEST(DexGeometry, IsClockwiseOnTheMap) {
    // (y, x, z): north first. East then north is a left turn.
    const DexPosition3D ccw[] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}};
    const DexPosition3D cw[] = {{0, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const DexPosition3D flat[] = {{0, 0, 0}, {5, 5, 0}, {10, 10, 0}};
    const DexPosition3D square_cw[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // In map terms ccw goes from the origin 10 east, then 10 north. Its doubled area with x east
    // and y north is 10*10 - 10*0 = 100, positive and so counter-clockwise. cw visits the same
    // corners in the other order and gives -100.
    EXPECT_FALSE(utils::isClockwise(3, ccw));
    EXPECT_TRUE(utils::isClockwise(3, cw));
    // Three points on one line enclose no area, so they count as not clockwise. The same answer
    // comes back for fewer than three points and for a null array, so false does not by itself
    // mean counter-clockwise.
    EXPECT_FALSE(utils::isClockwise(3, flat));
    EXPECT_TRUE(utils::isClockwise(4, square_cw));
    EXPECT_FALSE(utils::isClockwise(2, cw));
    EXPECT_FALSE(utils::isClockwise(3, nullptr));
}

TEST(DexGeometry, StationsKeepWhatIsSet) {
    // Plain numbers are used on purpose here: the checks below pin 2 to the design kind and 5 to
    // the plane grid, so a change to either enumeration shows up.
    DexStation s(2, static_cast<EDexCSType>(5));
    EXPECT_EQ(s.getKind(), eDexStationDesign);
    EXPECT_EQ(s.getCSType(), eDexCSPlaneGrid);
    s.setPosition(200.0, 100.0, 0.0);
    EXPECT_TRUE(s.isHeightDefined());
    // Only the height is dropped. The y and x set before must still be readable, which the
    // coordinate checks below confirm.
    s.setHeightUndefined();
    EXPECT_FALSE(s.isHeightDefined());
    EXPECT_EQ(s.getCoordinates()[0], 200.0);
    EXPECT_EQ(s.getCoordinates()[1], 100.0);
    EXPECT_FALSE(s.hasBulge());
    s.setBulge(-0.25);
    EXPECT_TRUE(s.hasBulge());
    EXPECT_EQ(s.getBulge(), -0.25);
    s.setNotes(CBrvStringW(L"kerb"));
    EXPECT_EQ(s.getNotes(), CBrvStringW(L"kerb"));
    s.setPosition(1, 2, 3); // a new position has a height again
    EXPECT_TRUE(s.isHeightDefined());
    EXPECT_EQ(s.getHeight(), 3.0);
    // Notes and bulge are kept apart from each other.
    s.setNotes(CBrvStringW());
    EXPECT_TRUE(s.getNotes().IsEmpty());
    EXPECT_TRUE(s.hasBulge());
    EXPECT_EQ(s.getBulge(), -0.25);
    DexStation noted(2, eDexCSPlaneGrid);
    noted.setNotes(CBrvStringW(L"edge"));
    EXPECT_FALSE(noted.hasBulge());
    EXPECT_EQ(noted.getBulge(), 0.0);
    noted.setNotes(CBrvStringW());
    EXPECT_TRUE(noted.getNotes().IsEmpty());
    // A bulge of 0.0 that was set differs from one that was not. getBulge gives 0.0 in both cases,
    // so hasBulge is the way to tell them apart.
    noted.setBulge(0.0);
    EXPECT_TRUE(noted.hasBulge());

    DexTriangle t;
    // An untouched corner is -1, and the same value comes back for an index outside 0 to 2.
    // setPosition reports such an index by false and changes nothing that the checks see.
    EXPECT_EQ(t.getPosition(0), -1);
    EXPECT_TRUE(t.setPosition(2, 7));
    EXPECT_FALSE(t.setPosition(3, 7));
    EXPECT_EQ(t.getPosition(2), 7);
    EXPECT_EQ(t.getPosition(-1), -1);
}

TEST(DexGeometry, StationCopiesCarryTheirOwnNotes) {
    DexStation plain(2, eDexCSPlaneGrid);
    EXPECT_TRUE(plain.getNotes().IsEmpty());
    // Copied before any notes exist, then changed. plain has to stay without notes, because it is
    // used below as the source that wipes another station's notes.
    DexStation noted = plain;
    noted.setNotes(CBrvStringW(L"kerb"));
    noted.setBulge(0.5);

    // Copies, assignments and moves, each with what it should hold after.
    DexStation copied(noted);
    DexStation assigned;
    assigned = noted;
    DexStation overwritten = noted;
    overwritten = plain; // notes go with the rest
    DexStation self = noted;
    DexStation& alias = self;
    // Self-assignment through a reference. An operator that released the old notes before copying
    // the new ones would lose the text here; the table expects "kerb" to survive.
    self = alias;
    DexStation source = noted;
    DexStation moved(std::move(source));
    std::vector<DexStation> line(3, noted); // a line copies its stations
    // Adding a fourth station may make the vector move its first three to new memory, so line[2]
    // also tests that notes survive such a move. The table below refers to the elements, so the
    // vector must not grow again after this.
    line.push_back(plain);
    const struct {
        const DexStation& station;
        const wchar_t* notes;
    } cases[] = {
        {copied, L"kerb"}, {assigned, L"kerb"}, {overwritten, L""}, {self, L"kerb"},
        {moved, L"kerb"},  {line[2], L"kerb"},  {line[3], L""},
    };
    // Done after the copies were made and before they are checked. If a copy merely shared the
    // text, it would now read "changed".
    noted.setNotes(CBrvStringW(L"changed")); // the copies keep their own text
    for (const auto& c : cases) {
        // The pointer difference is the row's index in the table, printed on failure because the
        // rows have no names.
        EXPECT_EQ(c.station.getNotes(), CBrvStringW(c.notes)) << &c - cases;
        EXPECT_EQ(c.station.getKind(), eDexStationDesign) << &c - cases;
    }
    EXPECT_EQ(copied.getBulge(), 0.5);
    EXPECT_FALSE(overwritten.hasBulge());
    // Empty notes are no notes.
    noted.setNotes(CBrvStringW());
    EXPECT_TRUE(noted.getNotes().IsEmpty());
}

TEST(DexSurface, PositionsAndTriangles) {
    auto* s = make<DexSurface>();
    s->reservePositions(3);
    // A negative amount to reserve is tolerated and leaves the surface usable. Reserving is a
    // matter of capacity: the count of positions comes from the adds that follow.
    s->reserveTriangles(-1);
    s->addPosition({200, 100, 10});
    s->addPosition({200, 110, 11});
    s->addPosition({210, 100, 12});
    EXPECT_EQ(s->getNumberOfPositions(), 3);
    EXPECT_EQ(s->getPositionAt(1).getX(), 110.0);
    EXPECT_EQ(s->getPositionAt(3).getX(), 0.0); // outside: a zero position
    // A triangle is accepted only when its corners name positions already added. With three
    // positions the indices 0 to 2 are valid, so (0, 1, 3) is refused, as is a default triangle
    // with its -1 corners. Positions therefore have to be added first.
    EXPECT_TRUE(s->addTriangle(DexTriangle(0, 1, 2)));
    EXPECT_FALSE(s->addTriangle(DexTriangle(0, 1, 3)));
    EXPECT_FALSE(s->addTriangle(DexTriangle()));
    ASSERT_EQ(s->getNumberOfTriangles(), 1);
    EXPECT_EQ(s->getTriangleAt(0).getPosition(2), 2);
    // Outside the list a default triangle is returned, recognisable by its -1 corners, so reading
    // past the end gives a value and not an error.
    EXPECT_EQ(s->getTriangleAt(1).getPosition(0), -1);
    delete s;
}

TEST(DexDrawProperties, ValuesAreSetOrNot) {
    DexDrawLineProperties* line = make<DexDrawLineProperties>();
    // The variables start with values that are no defaults, so that a getter that returns false
    // but still writes to its argument would be caught, as the check for 77 does for the colour.
    DexColor c = 77;
    std::uint8_t w = 9;
    int dash = 9;
    EXPECT_FALSE(line->isDefined());
    EXPECT_FALSE(line->getColor(c));
    EXPECT_FALSE(line->getWidth(w));
    EXPECT_FALSE(line->getDashStyle(dash));
    EXPECT_EQ(c, 77u);
    // Solid has the value 0, yet setting it makes the properties defined. Whether something is set
    // is therefore recorded apart from the value and cannot be told from a zero.
    line->setDashStyle(eDexDashSolid);
    EXPECT_TRUE(line->isDefined());
    ASSERT_TRUE(line->getDashStyle(dash));
    EXPECT_EQ(dash, 0);
    line->setColor(dexColor(255, 0, 0));
    ASSERT_TRUE(line->getColor(c));
    // Red ends up in the lowest byte: dexColor(255, 0, 0) is 0x0000FF, not 0xFF0000. Code that
    // takes a colour apart has to begin with red at the low end.
    EXPECT_EQ(c, 0x0000FFu);
    line->setWidth(44);
    ASSERT_TRUE(line->getWidth(w));
    EXPECT_EQ(w, 44);
    delete line;

    DexDrawAreaProperties* area = make<DexDrawAreaProperties>();
    std::int16_t t = -1;
    int style = -1;
    EXPECT_FALSE(area->isDefined());
    // Transparency runs from 0 to 100 with 100 still allowed, and a fill style of 3 is beyond the
    // last one. A refused value leaves the properties undefined, which is checked before the first
    // valid one is set.
    EXPECT_FALSE(area->setFillTransparency(101));
    EXPECT_FALSE(area->setFillTransparency(-1));
    EXPECT_FALSE(area->setFillStyleType(3));
    EXPECT_FALSE(area->isDefined());
    // Choosing no fill is a setting too: the properties count as defined afterwards, unlike those
    // where the style was never chosen.
    EXPECT_TRUE(area->setFillStyleType(eDexFillNone));
    EXPECT_TRUE(area->isDefined());
    EXPECT_TRUE(area->setFillTransparency(100));
    ASSERT_TRUE(area->getFillTransparency(t));
    EXPECT_EQ(t, 100);
    EXPECT_TRUE(area->setFillStyleType(eDexFillHatched));
    ASSERT_TRUE(area->getFillStyleType(style));
    EXPECT_EQ(style, 2);
    EXPECT_EQ(area->getDrawType(), eDexDrawArea);
    delete area;
}

// A name made for an object is moved in, not copied: a survey pickup names
// hundreds of thousands of points. A long name's text goes in with it; a
// short one is held in the object itself, with no block of its own. A name
// the caller keeps stays its own.
TEST(DexObjects, NamesMadeForAnObjectAreMovedIn) {
    DexDesignPoint point;
    CBrvStringW made(L"pt 1_1 of a pickup with a long name");
    // The address of the text is remembered before the move. The name is long enough to live in a
    // block of its own, so a true move hands that block over and the address stays the same; a
    // copy would have another one.
    const wchar_t* text = made.GetString();
    point.setName(std::move(made));
    EXPECT_EQ(point.getName().GetString(), text);
    EXPECT_EQ(point.getName(), CBrvStringW(L"pt 1_1 of a pickup with a long name"));

    point.setName(CBrvStringW(L"pt 1_1"));
    // A short name must lie between the first byte of the point and the byte after its last. The
    // comparison is made on byte pointers because the text and the point are of different types.
    const auto* inside = reinterpret_cast<const char*>(point.getName().GetString());
    EXPECT_TRUE(inside >= reinterpret_cast<const char*>(&point) &&
                inside < reinterpret_cast<const char*>(&point + 1));
    EXPECT_EQ(point.getName(), CBrvStringW(L"pt 1_1"));

    const CBrvStringW kept(L"pt 2_1");
    point.setName(kept);
    EXPECT_NE(point.getName().GetString(), kept.GetString());
    EXPECT_EQ(point.getName(), kept);
    EXPECT_EQ(kept, CBrvStringW(L"pt 2_1"));
}

TEST(DexObjects, CodesLayersAndData) {
    DexData data;
    auto* layer = make<DexLayer>();
    layer->setName(CBrvStringW(L"Kerbs"));
    layer->setDrawProperties(make<DexDrawLineProperties>());
    // A layer keeps one set of properties for each draw type. The area properties join the line
    // properties here and do not replace them, as the two lookups by type below confirm.
    layer->setDrawProperties(make<DexDrawAreaProperties>());
    data.getIEDrawDictionary()->addLayer(layer);
    EXPECT_EQ(data.getIEDrawDictionary()->findLayer(CBrvStringW(L"Kerbs")), layer);
    EXPECT_EQ(data.getIEDrawDictionary()->findLayer(CBrvStringW(L"kerbs")), nullptr);
    EXPECT_EQ(layer->getDrawProperties(eDexDrawLine)->getDrawType(), eDexDrawLine);
    EXPECT_EQ(layer->getDrawProperties(eDexDrawArea)->getDrawType(), eDexDrawArea);

    auto* description = make<DexCodeDescription>();
    // The description is not put into a dictionary. Its holders are the codes that refer to it, so
    // it lives until the line and its two codes go with data.
    description->setLayer(layer);
    auto* line = make<DexPolyLine>(false);
    EXPECT_EQ(line->getNumberOfCodes(), 0);
    EXPECT_EQ(line->getCode(0), nullptr);
    line->addCode(make<DexCodeValues>(description));
    line->addCode(make<DexCodeValues>(description)); // one description, two codes
    // Counted through the codes: two codes of the same line give two holders. The description is
    // shared and not copied for each code.
    EXPECT_EQ(description->getHolderCount(), 2);
    EXPECT_EQ(line->getCode(0)->getDescription()->getLayer(), layer);
    EXPECT_EQ(line->getType(), eDexObjectPolyLine);
    EXPECT_FALSE(line->hasCloseStatus());
    line->addCloseStatus(true);
    EXPECT_TRUE(line->isClosed());
    EXPECT_EQ(line->getStation(0), nullptr);
    data.getCurDataset()->add(line);

    auto* arc = make<DexArc>();
    double v = 5;
    // An arc value that was never set is reported by false, and 3 is past the last index. A
    // negative radius is stored as given, without turning it positive or refusing it.
    EXPECT_FALSE(arc->getData(0, v));
    EXPECT_TRUE(arc->setData(DexArc::eRadius, -10.0));
    EXPECT_FALSE(arc->setData(3, 1.0));
    ASSERT_TRUE(arc->getData(0, v));
    EXPECT_EQ(v, -10.0);
    EXPECT_EQ(arc->getType(), eDexObjectArc);
    EXPECT_NE(arc->getId(), line->getId());
    data.getCurDataset()->add(arc);

    auto* ip = make<DexIntersectionPoint>(false);
    EXPECT_FALSE(ip->isSpiralsAsParameter());
    EXPECT_FALSE(ip->getData(1, v));
    // Written under its name and read back under index 1, which pins the number behind the name.
    // The same is done for the arc radius at 0 and the long section radius at 4.
    ip->setData(DexIntersectionPoint::eSpiralIn, 2.0);
    ASSERT_TRUE(ip->getData(1, v));
    EXPECT_EQ(v, 2.0);
    delete ip;

    auto* ls = make<DexLongSection>(1);
    EXPECT_TRUE(ls->setData(DexLongSection::eRadius, 500.0));
    EXPECT_FALSE(ls->setData(5, 1.0));
    ASSERT_TRUE(ls->getData(4, v));
    EXPECT_EQ(v, 500.0);
    // Index 3 is valid but was not set, so false here means "no value", while the false for index
    // 5 above means there is no such place.
    EXPECT_FALSE(ls->getData(3, v));
    delete ls;
}

// The codes of each object are its own: they stay with it, in order, while
// other objects gain and lose theirs, and they go with it, so that an object
// made later in the same memory starts without any.
TEST(DexObjects, CodesBelongToTheirObjectAndGoWithIt) {
    auto* first = make<DexCodeDescription>();
    auto* second = make<DexCodeDescription>();
    // These two references are holders of their own. They keep the descriptions alive after the
    // codes are gone, so that the counts can still be read at the end.
    DexHostRef<DexCodeDescription> keepFirst(first);
    DexHostRef<DexCodeDescription> keepSecond(second);

    auto* line = make<DexPolyLine>(false);
    auto* point = make<DexDesignPoint>();
    // The id is read through the interface as well as directly, because adding codes must not
    // disturb either way of reaching it.
    IDexIdInterface& pointId = *point;
    const std::uint64_t id = point->getId();
    line->addCode(make<DexCodeValues>(first));
    point->addCode(make<DexCodeValues>(second));
    line->addCode(make<DexCodeValues>(second));
    EXPECT_EQ(point->getId(), id); // having codes leaves the id as it is
    EXPECT_EQ(pointId.getId(), id);
    EXPECT_EQ(pointId.getType(), eDexObjectDesignPoint);
    ASSERT_EQ(line->getNumberOfCodes(), 2);
    EXPECT_EQ(line->getCode(0)->getDescription(), first);
    EXPECT_EQ(line->getCode(1)->getDescription(), second);
    EXPECT_EQ(line->getCode(2), nullptr);
    EXPECT_EQ(line->getCode(-1), nullptr);
    ASSERT_EQ(point->getNumberOfCodes(), 1);
    EXPECT_EQ(point->getCode(0)->getDescription(), second);
    // Three holders: keepSecond, the point's code and the line's second code. Destroying the point
    // takes away one, deleting the line another, and the reference is what remains.
    EXPECT_EQ(second->getHolderCount(), 3);

    void* const memory = point;
    // Only the destructor runs, so the block stays allocated and the next point is built at the
    // very same address. Codes filed under an object's address and not removed with it would show
    // up on the new point.
    point->~DexDesignPoint(); // its memory kept for the next object
    EXPECT_EQ(second->getHolderCount(), 2);
    EXPECT_EQ(line->getNumberOfCodes(), 2);
    auto* again = new (memory) DexDesignPoint();
    EXPECT_EQ(again->getNumberOfCodes(), 0);
    EXPECT_EQ(again->getCode(0), nullptr);
    // This delete also gives back the block first obtained for point, so that pointer needs none.
    delete again;

    delete line;
    EXPECT_EQ(first->getHolderCount(), 1);
    EXPECT_EQ(second->getHolderCount(), 1);
}

namespace {

// The layer returned has no holder. The caller has to add it to a dictionary or wrap it in a
// DexHostRef.
DexLayer* namedLayer(const CBrvStringW& name) {
    auto* layer = make<DexLayer>();
    layer->setName(name);
    return layer;
}

// The index of a layer in its dictionary, -1 for null.
int positionIn(const DexDrawDictionary& layers, const DexLayer* layer) {
    for (int i = 0; i < layers.getNumberOfLayers(); ++i)
        if (layers.getLayerAt(i) == layer)
            return i;
    return -1;
}

} // namespace

TEST(DexDrawDictionary, FindLayerComparesNamesExactlyAndGivesTheFirst) {
    // Names as the host's == compares them: letter case counts, and two texts
    // of one length that agree up to a NUL are equal.
    const CBrvStringW names[] = {
        CBrvStringW(L"Kerbs"),
        CBrvStringW(L"kerbs"),
        CBrvStringW(L""),
        CBrvStringW(L"Kerbs"), // a second "Kerbs"
        CBrvStringW(L"a\0b", 3),
        CBrvStringW(L"Kerbs "),
        CBrvStringW(L"\u00c9glise"),
        CBrvStringW(std::wstring(300, L'x').c_str()),
    };
    // The layers are added in the order of the names, so a name's index in that table is also its
    // layer's position. The second "Kerbs" sits at 3 and must not be found, since the one at 0
    // comes first.
    DexData data;
    DexDrawDictionary& layers = *data.getIEDrawDictionary();
    for (const CBrvStringW& name : names)
        ASSERT_TRUE(layers.addLayer(namedLayer(name)));
    const struct {
        CBrvStringW name;
        int position;
    } cases[] = {
        {CBrvStringW(L"Kerbs"), 0},
        {CBrvStringW(L"kerbs"), 1},
        {CBrvStringW(L"KERBS"), -1},
        {CBrvStringW(L""), 2},
        {CBrvStringW(L"a\0c", 3), 4}, // equal to "a\0b" under ==
        {CBrvStringW(L"a", 1), -1},   // shorter
        {CBrvStringW(L"Kerbs "), 5},
        {CBrvStringW(L"Kerb"), -1},
        {CBrvStringW(L"\u00c9glise"), 6},
        {CBrvStringW(L"\u00e9glise"), -1},
        {CBrvStringW(std::wstring(300, L'x').c_str()), 7},
        {CBrvStringW(std::wstring(299, L'x').c_str()), -1},
    };
    for (const auto& c : cases) {
        // Checks the premise of the table before the dictionary is judged: among the looked-up
        // names only the one at position 4 equals "a\0c". If the string comparison itself changed,
        // it would fail here and not look like a fault in the lookup.
        ASSERT_EQ(c.name == CBrvStringW(L"a\0c", 3), c.position == 4); // the rule itself
        EXPECT_EQ(positionIn(layers, layers.findLayer(c.name)), c.position)
            << "name of length " << c.name.GetLength();
    }
}

TEST(DexDrawDictionary, RenamedLayersAreFoundUnderTheirNewName) {
    DexData data;
    DexDrawDictionary& layers = *data.getIEDrawDictionary();
    DexLayer* a = namedLayer(CBrvStringW(L"A"));
    DexLayer* b = namedLayer(CBrvStringW(L"B"));
    DexLayer* c = namedLayer(CBrvStringW(L"A")); // a second "A"
    for (DexLayer* layer : {a, b, c})
        ASSERT_TRUE(layers.addLayer(layer));

    struct Step {
        DexLayer* layer;
        const wchar_t* newName;
        // What "A", "B" and "C" find afterwards.
        DexLayer *findA, *findB, *findC;
    };
    // The steps build on each other, so their order is part of the test. After "A" moves from a to
    // "a" in the fifth row, b and c are both named "A"; b was added earlier and is found, although
    // it got that name later than c.
    const Step steps[] = {
        {nullptr, nullptr, a, b, nullptr},
        {a, L"C", c, b, a},             // the first "A" leaves: the second is found
        {a, L"A", a, b, nullptr},       // back again: first in the order of adding wins
        {b, L"A", a, nullptr, nullptr}, // "B" gone; "A" still gives the first
        {a, L"a", b, nullptr, nullptr},
        {b, L"A", b, nullptr, nullptr}, // the same name again changes nothing
        {c, L"B", b, c, nullptr},
    };
    int number = 0;
    for (const Step& step : steps) {
        // The first step has no layer and only checks the starting state. The others rename
        // through the layer, without telling the dictionary, which must still find the new name.
        if (step.layer)
            step.layer->setName(CBrvStringW(step.newName));
        EXPECT_EQ(layers.findLayer(CBrvStringW(L"A")), step.findA) << "step " << number;
        EXPECT_EQ(layers.findLayer(CBrvStringW(L"B")), step.findB) << "step " << number;
        EXPECT_EQ(layers.findLayer(CBrvStringW(L"C")), step.findC) << "step " << number;
        ++number;
    }
    // Order and count are the order of adding, renames or not.
    ASSERT_EQ(layers.getNumberOfLayers(), 3);
    EXPECT_EQ(layers.getLayerAt(0), a);
    EXPECT_EQ(layers.getLayerAt(2), c);
}

TEST(DexDrawDictionary, ALayerInTwoDictionariesAndOneThatOutlivesItsDictionary) {
    // Declared before the DexData, so it is destroyed after it. The reference is a holder itself,
    // which gives 3 together with the two dictionaries and 2 once the second one is gone.
    DexHostRef<DexLayer> kept(namedLayer(CBrvStringW(L"Old")));
    DexData first;
    {
        DexData second;
        ASSERT_TRUE(first.getIEDrawDictionary()->addLayer(kept.get()));
        ASSERT_TRUE(second.getIEDrawDictionary()->addLayer(kept.get()));
        EXPECT_FALSE(second.getIEDrawDictionary()->addLayer(kept.get()));
        EXPECT_EQ(kept->getHolderCount(), 3);
        kept->setName(CBrvStringW(L"New"));
        // One rename has to reach both dictionaries: the new name is found in each and the old one
        // in neither.
        for (DexData* data : {&first, &second}) {
            EXPECT_EQ(data->getIEDrawDictionary()->findLayer(CBrvStringW(L"New")), kept.get());
            EXPECT_EQ(data->getIEDrawDictionary()->findLayer(CBrvStringW(L"Old")), nullptr);
        }
    }
    // The second dictionary is gone; a rename must reach only the first.
    EXPECT_EQ(kept->getHolderCount(), 2);
    // Renaming after one dictionary has been destroyed. If the layer still kept a link to it, this
    // call would write to memory that is no longer there.
    kept->setName(CBrvStringW(L"Newer"));
    EXPECT_EQ(first.getIEDrawDictionary()->findLayer(CBrvStringW(L"Newer")), kept.get());
    EXPECT_EQ(first.getIEDrawDictionary()->findLayer(CBrvStringW(L"New")), nullptr);
}

TEST(DexDataset, ManyObjectsKeepTheirOrderAndAreAddedOnce) {
    DexData data;
    DexDataset& set = *data.getCurDataset();
    DexAlignmentPartsDictionary& parts = *data.getIEAlignmentPartsDictionary();
    const int count = 2000;
    std::vector<DexObject*> objects;
    std::vector<DexSurface*> surfaces;
    std::vector<IDexAlignmentPart*> horizontals;
    for (int i = 0; i < count; ++i) {
        // Points at odd and polylines at even positions, so the order is checked across different
        // object types. The casts give both branches of the conditional one common type.
        objects.push_back(i % 2 ? static_cast<DexObject*>(make<DexDesignPoint>())
                                : make<DexPolyLine>(false));
        ASSERT_TRUE(set.add(objects.back()));
        surfaces.push_back(make<DexSurface>());
        ASSERT_TRUE(set.add(surfaces.back()));
        horizontals.push_back(make<DexHorizontalAlignment>());
        ASSERT_TRUE(parts.addAlignmentPart(horizontals.back()));
    }
    // Every second one again, from the end: all refused, nothing changes.
    for (int i = count - 1; i >= 0; i -= 2) {
        EXPECT_FALSE(set.add(objects[static_cast<std::size_t>(i)]));
        EXPECT_FALSE(set.add(surfaces[static_cast<std::size_t>(i)]));
        EXPECT_FALSE(parts.addAlignmentPart(horizontals[static_cast<std::size_t>(i)]));
    }
    ASSERT_EQ(set.getNumberOfElements(), count);
    ASSERT_EQ(set.getNumberOfSurfaces(), count);
    ASSERT_EQ(parts.getNumberOfParts(), count);
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ASSERT_EQ(set.getObjectAt(i), objects[at]) << i;
        ASSERT_EQ(set.getSurfaceAt(i), surfaces[at]) << i;
        ASSERT_EQ(parts.getPartAt(i), horizontals[at]) << i;
        // One holder after a refused repeat just as for those tried once. A repeat that raised the
        // count would leave the object alive after its dataset.
        ASSERT_EQ(objects[at]->getHolderCount(), 1) << i;
    }
    EXPECT_EQ(set.getObjectAt(count), nullptr);
    EXPECT_EQ(set.getObjectAt(-1), nullptr);
    EXPECT_EQ(parts.getPartAt(count), nullptr);

    // Repeats between new ones: each refused at once.
    DexData mixed;
    DexDataset& m = *mixed.getCurDataset();
    for (int i = 0; i < 100; ++i) {
        DexObject* point = make<DexDesignPoint>();
        ASSERT_TRUE(m.add(point)) << i;
        ASSERT_FALSE(m.add(point)) << i;
        // Index i / 2 reaches back into the older half: at i = 99 it asks for object 49 again.
        // Repeats are thus found among early entries and not just at the end of the list.
        ASSERT_FALSE(m.add(m.getObjectAt(i / 2))) << i;
    }
    ASSERT_EQ(m.getNumberOfElements(), 100);

    // One object in two datasets is held by both.
    DexData other;
    // Both datasets are destroyed at the end of the test, other before data. The object's count
    // then falls from 2 to 1 and to 0, and it is freed with the second.
    EXPECT_TRUE(other.getCurDataset()->add(objects[0]));
    EXPECT_EQ(objects[0]->getHolderCount(), 2);
}

TEST(DexOwnership, SegmentsHeldElsewhereAreStillCheckedForRepeats) {
    brv_math::CCurveSegment curve;
    curve.setStartAndFinal({0, 0}, {10, 0});
    auto* first = make<DexHorizontalAlignment>();
    auto* second = make<DexHorizontalAlignment>();
    DexLine2D* line = DexLine2D::createSegment(curve, 0.0, 10.0);
    // With this reference the segment already has a holder before it is added. A check for repeats
    // that took "has a holder" to mean "is in this alignment" would wrongly refuse the first add.
    DexHostRef<IDexAlignmentObjInterface> mine(line); // held, but in no alignment
    EXPECT_TRUE(first->addSegment(line));
    EXPECT_FALSE(first->addSegment(line));
    EXPECT_TRUE(second->addSegment(line)); // in another alignment: that is no repeat
    EXPECT_EQ(line->getHolderCount(), 3);

    auto* vertical = make<DexVerticalAlignment>();
    auto* section = make<DexLongSection>(0);
    DexHostRef<DexLongSection> held(section);
    EXPECT_TRUE(vertical->addLongSection(section));
    EXPECT_FALSE(vertical->addLongSection(section));
    EXPECT_EQ(vertical->getNumberOfLongSections(), 1);
    delete vertical;
    delete second;
    delete first;
    // From 3 down to 1: both alignments have let go and the reference still holds the line, which
    // frees it at the end of the test. The section is kept beyond its vertical alignment in the
    // same way by held.
    EXPECT_EQ(line->getHolderCount(), 1);
}

TEST(DexSegments, CreatedFromBrvmathCurvesInHostTerms) {
    // brvmath positions are (x east, y north); the host's are (y, x).
    brv_math::CCurveSegment seg;
    seg.setStartAndFinal({10, 20}, {10, 30}); // due north
    DexLine2D* line = DexLine2D::createSegment(seg, 5.0, 15.0);
    ASSERT_NE(line, nullptr);
    // The start (10, 20) comes out as y 20 and x 10. The direction is 0 for north, and the
    // chainages 5 and 15 are kept as given, next to a length taken from the geometry.
    EXPECT_EQ(line->getStartY(), 20.0);
    EXPECT_EQ(line->getStartX(), 10.0);
    EXPECT_EQ(line->getEndY(), 30.0);
    EXPECT_NEAR(line->getStartDirection(), 0.0, 1e-9);
    EXPECT_EQ(line->getStaStart(), 5.0);
    EXPECT_EQ(line->getStaEnd(), 15.0);
    EXPECT_EQ(line->getLength(), 10.0);
    delete line;

    // East along the chord (0,0)-(10,0), bulging north: turns clockwise on
    // the map, starting north-east.
    brv_math::CCurveArc arc;
    // The third point is the top of the arc. With radius 10 and half a chord of 5, the centre lies
    // sqrt(100 - 25) = 8.660 south of the chord, so the arc rises 10 - 8.660 = 1.340 above it.
    ASSERT_TRUE(arc.setStartEndPosOnCurve({0, 0}, {10, 0}, {5, 10.0 - 8.660254037844386}));
    DexCurve* curve = DexCurve::createSegment(arc, 0.0, 0.0);
    ASSERT_NE(curve, nullptr);
    EXPECT_NEAR(curve->getCentreY(), -8.660254037844386, 1e-9);
    EXPECT_NEAR(curve->getCentreX(), 5.0, 1e-9);
    EXPECT_NEAR(curve->getRadius(), 10.0, 1e-9);
    // The sweep is 2 * asin(5 / 10) = 60 degrees. The chord points east, direction 90, so the arc
    // starts 30 before it at 60 and ends 30 after it at 120. Its length is 10 * pi / 3 = 10.472.
    EXPECT_NEAR(curve->getSweep(), 60.0, 1e-9);
    EXPECT_NEAR(curve->getStartDirection(), 60.0, 1e-9);
    EXPECT_NEAR(curve->getEndDirection(), 120.0, 1e-9);
    EXPECT_NEAR(curve->getLength(), 10.471975511965976, 1e-9);
    delete curve;

    brv_math::CCurveSpiral spiral;
    EXPECT_EQ(DexSpiral::createSegment(spiral, 0, 0), nullptr); // no shape
    spiral.setLenAndR(40.0, brv_math::ALNT_LENGTH_ALONG_CURVE, 100.0,
                      brv_math::ALNT_RADIUS_AS_RADIUS, false, true);
    spiral.setStartDirection(brv_math::CMathAngle::fromDeg(90.0)); // north
    // A shape and a direction are not enough: without a start position no segment is made, and
    // null is returned. The same call succeeds once the position is set.
    EXPECT_EQ(DexSpiral::createSegment(spiral, 0, 0), nullptr);    // not placed
    spiral.setStartPos({0, 0});
    DexSpiral* sp = DexSpiral::createSegment(spiral, 0, 0);
    ASSERT_NE(sp, nullptr);
    EXPECT_NEAR(sp->getStartDirection(), 0.0, 1e-9);
    // A spiral from straight to radius 100 over a length of 40 turns by 40 / (2 * 100) = 0.2
    // radians, about 11.46 degrees. Starting north at 0, its end direction is the same number.
    EXPECT_NEAR(sp->getSweep(), 0.2 * 180.0 / M_PI, 1e-9); // clockwise: positive
    EXPECT_NEAR(sp->getEndDirection(), 0.2 * 180.0 / M_PI, 1e-9);
    EXPECT_GT(sp->getEndX(), 0.0); // bends east
    EXPECT_TRUE(sp->isFromInfinity());
    EXPECT_EQ(sp->getRadius(), 100.0);
    delete sp;

    brv_math::CCurveSegment none;
    EXPECT_EQ(DexLine2D::createSegment(none, 0, 0), nullptr);
}

namespace {

struct TestImporter : DexImporterImpl {
    using DexImporterImpl::DexImporterImpl;
    // The value only has to come back unchanged when doImport is called through the interface
    // pointer.
    int doImport() override { return 26; }
};

// Answers true `trueAnswers` times, then false.
struct TestExporter : DexExporterImpl {
    TestExporter(DexData* d, const DexFormat* f, int steps, int trueAnswers)
        : DexExporterImpl(d, CBrvStringW(L"/tmp/out.12da"), f), steps(steps),
          trueAnswers(trueAnswers) {}
    int getNumberOfSteps() const override { return steps; }
    bool doStep() override {
        ++calls;
        // The counter starts at -1, meaning no step has been tried. It is raised to 0 on the first
        // call even if that call then answers false, so it afterwards holds the number of true
        // answers.
        if (m_nStep < 0)
            m_nStep = 0;
        // calls has already been raised for the current call, so with trueAnswers 0 the first call
        // is refused, and with 4 the fifth is.
        if (calls > trueAnswers)
            return false;
        ++m_nStep;
        return true;
    }
    int steps, trueAnswers, calls = 0;
};

} // namespace

TEST(DexExchange, ImporterBaseKeepsWhatItIsGiven) {
    DexData data;
    const DexFormat format(CBrvStringW(L"f"), {eDexDataAll});
    IDexImporter* importer = make<TestImporter>(&data, CBrvStringW(L"/tmp/a.12da"), &format);
    // The getters belong to the implementation class, so the pointer is cast back to it, while the
    // import and the delete go through the interface.
    auto* impl = static_cast<DexImporterImpl*>(importer);
    EXPECT_EQ(impl->getData(), &data);
    EXPECT_EQ(impl->getFormat(), &format);
    EXPECT_EQ(impl->getPath(), CBrvStringW(L"/tmp/a.12da"));
    EXPECT_EQ(importer->doImport(), 26);
    delete importer; // the host's way: virtual destructor, memory back with free
}

TEST(DexExchange, DoExportDrivesTheStepsUntilFalse) {
    DexData data;
    const DexFormat format(CBrvStringW(L"f"), {eDexDataLines});
    struct Case {
        int steps, trueAnswers;
        EDexResult result;
        int calls;
    } cases[] = {
        {3, 4, eDexOk, 5},           // three steps, the file, then false
        {3, 3, eDexNothingDone, 4},  // nothing produced: the final call says false
        {0, 0, eDexNothingDone, 1},  // nothing collected
        {2, 1000, eDexError, 4},     // never says false: bounded
        {-5, 0, eDexNothingDone, 1}, // a negative count is taken as none
    };
    for (const auto& c : cases) {
        auto* exporter = make<TestExporter>(&data, &format, c.steps, c.trueAnswers);
        EXPECT_EQ(exporter->getIEResult(), eDexNotRun);
        EXPECT_EQ(exporter->getStepCounter(), -1);
        EXPECT_EQ(exporter->doExport(), c.result) << c.steps << " " << c.trueAnswers;
        // The result is returned and also kept in the exporter, where it replaces the initial "not
        // run".
        EXPECT_EQ(exporter->getIEResult(), c.result);
        EXPECT_EQ(exporter->calls, c.calls);
        // Deleted through the interface type, after the last read of the exporter's own fields.
        IDexExporter* base = exporter;
        delete base;
    }
}

TEST(DexPrint, DatasetAsText) {
    DexData data;
    DexDrawDictionary& layers = *data.getIEDrawDictionary();
    auto* road = make<DexLayer>();
    road->setName(CBrvStringW(L"Road"));
    auto* roadLine = make<DexDrawLineProperties>();
    roadLine->setColor(dexColor(0, 0, 255));
    road->setDrawProperties(roadLine);
    layers.addLayer(road);
    auto* site = make<DexLayer>();
    site->setName(CBrvStringW(L"Site \u00e9"));
    layers.addLayer(site);

    DexDataset& set = *data.getCurDataset();
    auto* pl = make<DexPolyLine>(false);
    pl->setName(CBrvStringW(L"PL1"));
    pl->addStation(station(200, 100, 50.25));
    DexStation s2 = station(200, 110.5, 0.0);
    // Undefined height and a bulge on the second station. The listing gives a count of bulges for
    // the line and not the single stations, hence "bulges 1" for two stations.
    s2.setHeightUndefined();
    s2.setBulge(0.5);
    pl->addStation(s2);
    pl->addCloseStatus(false);
    auto* red = make<DexDrawLineProperties>();
    red->setColor(dexColor(255, 0, 0));
    red->setWidth(2);
    pl->setDrawProperties(red);
    // The line has its own colour and a layer with another one. Because false keeps the own
    // properties, the listing shows rgb(255,0,0) in the object's row and the blue in the layer's
    // row.
    pl->setLayer(road, false);
    set.add(pl);

    auto* area = make<DexArea>(false);
    area->setName(CBrvStringW(L"A1"));
    for (int i = 0; i < 3; ++i)
        area->addStation(station(i, i * 2.0, 1));
    auto* fill = make<DexDrawAreaProperties>();
    fill->setColor(dexColor(0, 128, 0));
    fill->setFillTransparency(40);
    fill->setFillStyleType(eDexFillSolid);
    area->setAreaDrawProperties(fill);
    area->setLayer(site, false);
    set.add(area);

    auto* point = make<DexDesignPoint>();
    point->setName(CBrvStringW(L"Pos_1"));
    point->setCoords(20, 10, 0);
    point->getStation().setHeightUndefined();
    set.add(point);

    auto* arc = make<DexArc>();
    arc->setName(CBrvStringW(L"C1"));
    arc->setStation(station(0, 0, 5));
    // The indices follow the listing: 0 is the radius, 1 the end direction and 2 the start
    // direction, so the end comes before the start.
    arc->setData(0, 10.0);
    arc->setData(1, 0.0);
    arc->setData(2, 90.0);
    set.add(arc);

    auto* tin = make<DexSurface>();
    tin->setName(CBrvStringW(L"T1"));
    tin->addPosition({200, 100, 10});
    tin->addPosition({200, 110, 11});
    tin->addPosition({210, 100, 12});
    tin->addTriangle(DexTriangle(0, 1, 2));
    set.add(tin);

    auto* alignment = make<DexAlignment>();
    alignment->setName(CBrvStringW(L"AL"));
    alignment->setStaStart(100.0);
    auto* h = make<DexHorizontalAlignment>();
    h->setName(CBrvStringW(L"AL"));
    h->setStaStart(100.0);
    auto* ip = make<DexIntersectionPoint>(false);
    ip->setPosition(20, 10);
    ip->setData(0, 150.0);
    h->addSegment(ip);
    auto* v = make<DexVerticalAlignment>();
    v->setName(CBrvStringW(L"AL"));
    auto* ls = make<DexLongSection>(0);
    ls->setData(0, 10.0);
    ls->setData(1, 5.0);
    ls->setData(2, 20.0);
    v->addLongSection(ls);
    alignment->setAlignmentPart(h);
    alignment->setAlignmentPart(v);
    // The parts are registered as well as being set in the alignment, so they are listed twice:
    // nested with their segments under the alignment, and as bare header rows under the alignment
    // parts.
    data.getIEAlignmentPartsDictionary()->addAlignmentPart(h);
    data.getIEAlignmentPartsDictionary()->addAlignmentPart(v);
    set.add(alignment);

    // An alignment without name, chainage or registered part. It shows how empty values are
    // written, and it leaves the number of alignment parts at 2.
    auto* geo = make<DexAlignment>();
    auto* gh = make<DexHorizontalAlignment>();
    brv_math::CCurveSegment east;
    east.setStartAndFinal({0, 0}, {10, 0});
    gh->addSegment(DexLine2D::createSegment(east, 0, 0));
    brv_math::CCurveArc bend;
    bend.setStartEndPosOnCurve({0, 0}, {10, 0}, {5, 10.0 - 8.660254037844386});
    gh->addSegment(DexCurve::createSegment(bend, 0, 0));
    geo->setAlignmentPart(gh);
    set.add(geo);

    // Objects, surfaces and alignments are grouped in the listing whatever the order of adding,
    // and keep that order within their group. Text is UTF-8, so the e with acute accent becomes
    // the bytes c3 a9, and the curve's length is cut to ten significant digits, 10.47197551.
    const std::string expected = "dataset\n"
                                 "  objects 4\n"
                                 "    polyline \"PL1\" layer \"Road\" stations 2 bulges 1 closed no"
                                 " line colour rgb(255,0,0) width 2\n"
                                 "    area \"A1\" layer \"Site \xc3\xa9\" stations 3"
                                 " fill colour rgb(0,128,0) transparency 40 style 1\n"
                                 "    design point \"Pos_1\" at y 20 x 10 z undefined\n"
                                 "    arc \"C1\" centre y 0 x 0 z 5 radius 10 end direction 0"
                                 " start direction 90\n"
                                 "  surfaces 1\n"
                                 "    surface \"T1\" positions 3 triangles 1\n"
                                 "  alignments 2\n"
                                 "    alignment \"AL\" start chainage 100\n"
                                 "      horizontal \"AL\" start chainage 100 segments 1\n"
                                 "        intersection point y 20 x 10 radius 150\n"
                                 "      vertical \"AL\" start chainage 0 long sections 1\n"
                                 "        parabola chainage 10 height 5 length 20\n"
                                 "    alignment \"\" start chainage 0\n"
                                 "      horizontal \"\" start chainage 0 segments 2\n"
                                 "        line from y 0 x 0 to y 0 x 10 length 10 direction 90\n"
                                 "        curve from y 0 x 0 to y 0 x 10 length 10.47197551"
                                 " direction 60 radius 10 sweep 60\n"
                                 "layers 2\n"
                                 "  layer \"Road\" line colour rgb(0,0,255)\n"
                                 "  layer \"Site \xc3\xa9\"\n"
                                 "alignment parts 2\n"
                                 "  horizontal \"AL\" start chainage 100 segments 1\n"
                                 "  vertical \"AL\" start chainage 0 long sections 1\n";
    EXPECT_EQ(dexcore::dataset_text(data), expected);

    // Built with false there is no layer dictionary, which is written as "layers none". A default
    // DexData without layers gives "layers 0" instead.
    DexData bare(false);
    EXPECT_EQ(dexcore::dataset_text(bare), "dataset\n  objects 0\n  surfaces 0\n  alignments 0\n"
                                           "layers none\nalignment parts 0\n");
}

// Every channel value of a colour, of one, two and three digits, in each of
// the three places.
TEST(DexPrint, ColoursOfEveryChannelValue) {
    DexData data;
    std::string expected = "dataset\n  objects 256\n";
    for (unsigned v = 0; v < 256; ++v) {
        // Red counts up, green counts down, and blue steps by 7 modulo 256, which visits each
        // value once because 7 and 256 share no factor. At v = 100 the colour is (100, 155, 188),
        // since 700 - 512 = 188, so mixed-up channels are noticed.
        const unsigned r = v, g = 255 - v, b = (v * 7) % 256;
        auto* line = make<DexDrawLineProperties>();
        line->setColor(dexColor(r, g, b));
        auto* point = make<DexDesignPoint>();
        point->setName(CBrvStringW(L"P"));
        point->setCoords(1.0, 2.0, 3.0);
        point->setDrawProperties(line);
        data.getCurDataset()->add(point);
        expected += "    design point \"P\" at y 1 x 2 z 3 line colour rgb(" + std::to_string(r) +
                    "," + std::to_string(g) + "," + std::to_string(b) + ")\n";
    }
    expected += "  surfaces 0\n  alignments 0\nlayers 0\nalignment parts 0\n";
    EXPECT_EQ(dexcore::dataset_text(data), expected);
}

// Numbers are listed as printf's %.10g writes them, whatever the value, and a
// listing far longer than the pieces it is written in arrives whole.
TEST(DexPrint, NumbersAsTenSignificantDigitsInALongListing) {
    // Chosen for the edges of the format: both zeros, the smallest denormal, very large and small
    // exponents, and numbers that round over. 9999999999.5 does not fit ten digits and becomes
    // 1e+10, while 0.1 + 0.2 loses its tail and becomes 0.3.
    std::vector<double> values = {0.0,     -0.0,          1.0,         -2.5,  0.1 + 0.2,
                                  1e-7,    123456789012., 9999999999.5, 1e300, -1.5e-300,
                                  4.9e-324, 12345678.9,   1e10,        1e9,   6000000.5432109};
    // A fixed seed repeats the same values on each run with the same C library, so a failure can
    // be reproduced.
    std::srand(7);
    while (values.size() < 6000) {
        // The mantissa lies between -0.5 and 0.5 and the exponent between -100 and 99, so the
        // values spread over about 60 decimal magnitudes with both signs.
        const double mantissa = static_cast<double>(std::rand()) / RAND_MAX - 0.5;
        values.push_back(std::ldexp(mantissa, std::rand() % 200 - 100));
    }
    // Values of few digits, as surveys write them, at every magnitude and
    // across the lengths where the layout changes (fixed or with exponent,
    // 10 digits or more).
    while (values.size() < 12000) {
        const long long digits = std::rand() % 100000000000LL * (std::rand() % 2 ? 1 : -1);
        const int scale = std::rand() % 30 - 15;
        values.push_back(static_cast<double>(digits) * std::pow(10.0, scale));
        // A second value per turn, from 0 to 99.999 with at most three decimals. The list grows by
        // two each time and ends at exactly 12000.
        values.push_back(static_cast<double>(std::rand() % 100000) / 1000.0);
    }
    for (double v : {1e-5, 1e-4, 9.9999e-5, 0.0001, 1e9, 9999999999.0, 1e10, 12345678901.0,
                     123456.7891, 1234567.891, 6075131.377, 0.1, 100.0, 1e21, 1e-300})
        values.push_back(v);
    // The last of the ten digits significant or not, in the whole part or
    // the fraction, at each length of the whole part.
    for (double v : {1.000000001, 1.00000001, 1.0000001, 123456789.1, 12345678.91, 1234567891.0,
                     1000000001.0, 1000000010.0, 999999999.9, 10.25, 1.5, 7.0, 0.5})
        values.push_back(v);
    DexData data;
    std::string expected = "dataset\n  objects " + std::to_string(values.size()) + "\n";
    auto listed = [](double v) {
        char text[64];
        // Negative zero compares equal to 0.0 and is replaced by it, because printf would write
        // "-0" and the listing writes "0". This matters for z as well, where the negated value of
        // 0.0 is passed.
        std::snprintf(text, sizeof text, "%.10g", v == 0.0 ? 0.0 : v);
        return std::string(text);
    };
    for (double v : values) {
        auto* point = make<DexDesignPoint>();
        point->setName(CBrvStringW(L"P"));
        // y gets the value and z its negative, so each number is checked with both signs. x stays
        // 1 as a fixed mark between them.
        point->setCoords(v, 1.0, -v);
        data.getCurDataset()->add(point);
        expected += "    design point \"P\" at y " + listed(v) + " x 1 z " + listed(-v) + "\n";
    }
    expected += "  surfaces 0\n  alignments 0\nlayers 0\nalignment parts 0\n";
    EXPECT_EQ(dexcore::dataset_text(data), expected);
}

// Short names are listed in runs of ASCII characters (eight at a time, over
// several turns for a longer one) and one character at a time elsewhere: a
// name of each length around those runs, with a character of each UTF-8
// length, one UTF-8 cannot hold, or a NUL (where the name ends) at every
// place, is listed as utf8_text gives it.
TEST(DexPrint, ShortNamesWithAnyCharacterAnywhere) {
    // The first two stand on either side of the border between one and two UTF-8 bytes. 0xD800 is
    // a surrogate and 0x110000 lies past the last code point, so neither has an encoding. Values
    // this large need a wchar_t of 32 bits.
    const std::vector<wchar_t> every = {wchar_t(0x7F),   wchar_t(0x80),      wchar_t(0xE9),
                                        wchar_t(0x20AC), wchar_t(0x1F600),   wchar_t(0xD800),
                                        wchar_t(0x110000), wchar_t(0)};
    const std::vector<wchar_t> two = {wchar_t(0xE9), wchar_t(0)};
    struct names_t {
        std::size_t shortest, longest;
        wchar_t first;            // of the ASCII the name is made of
        std::size_t step, spread; // the k-th character: first + (k * step + length) % spread
        const std::vector<wchar_t>& specials;
    };
    // The first kind draws from the 58 characters 'A' to 'z', the second from the 75 characters
    // '0' to 'z', so no quote or control character gets in by itself. For length 3 the character
    // at k = 2 is 'A' + (14 + 3) % 58, an 'R'. Longer names use the shorter list of specials to
    // limit the number of cases.
    const names_t kinds[] = {{0, 13, L'A', 7, 58, every}, {14, 40, L'0', 5, 75, two}};
    DexData data;
    std::string expected;
    int count = 0;
    for (const names_t& kind : kinds) {
        for (std::size_t length = kind.shortest; length <= kind.longest; ++length) {
            // The place may equal the length, in which case nothing is replaced and the plain name
            // is listed. For length 0 that is the only turn, giving the empty name.
            for (std::size_t at = 0; at <= length; ++at) {
                for (wchar_t special : kind.specials) {
                    std::wstring name;
                    for (std::size_t k = 0; k < length; ++k)
                        name += static_cast<wchar_t>(kind.first +
                                                     (k * kind.step + length) % kind.spread);
                    if (at < length)
                        name[at] = special;
                    // Built from pointer and size, so that a NUL in the middle becomes part of the
                    // string. The form without a length would cut the name before it reached the
                    // listing.
                    const CBrvStringW text(name.data(), name.size());
                    auto* point = make<DexDesignPoint>();
                    point->setName(text);
                    point->setCoords(1.0, 2.0, 3.0);
                    data.getCurDataset()->add(point);
                    expected +=
                        "    design point \"" + dexcore::utf8_text(text) + "\" at y 1 x 2 z 3\n";
                    ++count;
                }
            }
        }
    }
    // The number of objects is known only after the loops, so the heading is put in front of the
    // rows collected so far. It comes to 105 * 8 + 756 * 2 = 2352.
    expected = "dataset\n  objects " + std::to_string(count) + "\n" + expected +
               "  surfaces 0\n  alignments 0\nlayers 0\nalignment parts 0\n";
    EXPECT_EQ(dexcore::dataset_text(data), expected);
}

// Names of every UTF-8 length, and code points UTF-8 cannot hold, are listed
// as utf8_text gives them, also when a name is far longer than the pieces the
// listing is written in and its characters cross a piece's edge anywhere.
TEST(DexPrint, LongNamesOfEveryCharacterLengthArriveWhole) {
    const std::wstring pattern = {L'a', wchar_t(0xE9), wchar_t(0x20AC), wchar_t(0x1F600),
                                  wchar_t(0xD800), wchar_t(0x110000), L'z'};
    // Confirms utf8_text on its own first, as it supplies the expected rows below. The surrogate
    // and the value past the last code point both turn into ef bf bd, the replacement character,
    // so seven characters become 17 bytes.
    ASSERT_EQ(dexcore::utf8_text(CBrvStringW(pattern.c_str())),
              "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbd\xef\xbf\xbdz");
    DexData data;
    std::string expected = "dataset\n  objects 40\n";
    for (int i = 0; i < 40; ++i) {
        // Lengths around and far beyond a piece of 64 KiB, each a few bytes
        // apart, so that the piece edges fall at every offset of a character.
        std::wstring name;
        const std::size_t length = (i < 20 ? 16380 : 70000) + static_cast<std::size_t>(i);
        // The pattern starts one character later for each i, so the same position in the output
        // falls on a different character from one name to the next.
        for (std::size_t k = 0; k < length; ++k)
            name += pattern[(k + static_cast<std::size_t>(i)) % pattern.size()];
        const CBrvStringW text(name.c_str());
        auto* point = make<DexDesignPoint>();
        point->setName(text);
        point->setCoords(1.0, 2.0, 3.0);
        data.getCurDataset()->add(point);
        expected += "    design point \"" + dexcore::utf8_text(text) + "\" at y 1 x 2 z 3\n";
    }
    expected += "  surfaces 0\n  alignments 0\nlayers 0\nalignment parts 0\n";
    const std::string listed = dexcore::dataset_text(data);
    // Size first, and then equality as a plain truth value: comparing with EXPECT_EQ would print
    // both texts on failure, and these run to several megabytes.
    ASSERT_EQ(listed.size(), expected.size());
    EXPECT_TRUE(listed == expected);
}
