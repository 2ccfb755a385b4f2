/*
 * Checks the conversion of parsed string types into dexcore host objects: the carriers that move
 * points between string types, then lines, polylines with bulges, faces, arcs and circles. A
 * typical test fills a string by hand, makes a fresh object with host(), runs one conversion and
 * reads stations, name, close status and drawing properties back. Super strings are checked by the
 * class they get, by their carriers, and by comparing convertSuperPoints with the longer route
 * through convert3d. Bulges are compared with known angles and with arc_from_chord. The last tests
 * repeat conversions under failing allocations, using brv_testing's shared state, which has to be
 * reset after each run.
 */
#include "plugin/ImportLines.h"

#include "parser/geometry2d.h"

#include <brvutils/brv_new.h>
#include <dexcore/dex_testing.h>
#include <dexcore/dexcore.h>

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

using namespace brv::ie;
using brv_text::CBrvStringW;

namespace {

// acos(-1) gives pi without relying on M_PI, which standard C++ does not define.
const double kPi = std::acos(-1.0);

// The components keep 16 bits here, so a test can pass a value above 255 and see how the
// conversion cuts it down.
colour_t rgb(int r, int g, int b) {
    return colour_t(rgb_t(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(g),
                          static_cast<std::uint16_t>(b)));
}

// A colour held as a name instead of components. The conversions under test attach no colour for
// it, so it stands for the case of a colour that is set but not usable.
colour_t named(const char* name) {
    colour_t c;
    c.value = std::string(name);
    return c;
}

// The defaults describe a straight vertex of undefined height: radius 0 means no arc starts here.
// The radius and major flag belong to the span from this vertex to the next one, not to the span
// before it.
polyline_vertex_t vertex(double x, double y, boost::optional<double> z = boost::none,
                         double radius = 0.0, int major = 0) {
    polyline_vertex_t v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.radius = radius;
    v.major = static_cast<std::int16_t>(major);
    return v;
}

point_4d_t point4d(double x, double y, boost::optional<double> z, const char* text) {
    point_4d_t p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.text = text;
    return p;
}

// Host objects as the importer makes them (lines and areas not 2d);
// destroyed through their virtual destructor when a test lets go of them.
template <typename T> std::unique_ptr<T> host() {
    // The choice is made at compile time, because new T(false) would not compile for a type that
    // has no constructor taking a bool.
    if constexpr (std::is_constructible_v<T, bool>)
        return std::unique_ptr<T>(new T(false));
    else
        return std::unique_ptr<T>(new T());
}

// Checks one station against a 12d point (x, y, optional z).
void expectStation(const DexStation& s, double x, double y, boost::optional<double> z) {
    EXPECT_EQ(s.getKind(), eDexStationDesign);
    EXPECT_EQ(s.getCSType(), eDexCSPlaneGrid);
    EXPECT_DOUBLE_EQ(s.getY(), y);
    EXPECT_DOUBLE_EQ(s.getX(), x);
    // An undefined height has to show in two ways: the flag is off and the stored value reads
    // exactly 0.0. Testing the flag separately keeps a genuine height of 0 distinct from no
    // height.
    if (z) {
        EXPECT_TRUE(s.isHeightDefined());
        EXPECT_DOUBLE_EQ(s.getZ(), *z);
    } else {
        EXPECT_FALSE(s.isHeightDefined());
        EXPECT_EQ(s.getZ(), 0.0);
    }
}

// The colour of the object's own line properties; false when it has none or
// they carry no colour.
bool lineColour(const DexObject& object, DexColor& colour) {
    // The null test comes first because an object without properties returns a null pointer. In
    // that case colour keeps the value the caller gave it, so callers assert on the result before
    // they compare the colour.
    const DexDrawLineProperties* p = object.getDrawProperties();
    return p && p->getColor(colour);
}

double arcData(const DexArc& arc, int index) {
    // The start value is one that no case expects, so if getData fails the caller's comparison
    // fails as well instead of passing on a leftover 0. The index is streamed to tell which item
    // was missing.
    double value = -12345.0;
    EXPECT_TRUE(arc.getData(index, value)) << index;
    return value;
}

// A conversion on a fresh host object, run once with every allocation
// allowed and then with the n-th allocation failed, for each allocation the
// conversion makes, and with every allocation failed.
template <typename T>
void sweepAllocationFailures(const std::function<void(T*)>& convert,
                             const std::function<void(const T&, std::size_t failed)>& check) {
    std::size_t count = 0;
    {
        // The object is made before the counter is read, so allocations of the host object itself
        // are not counted as the conversion's.
        auto object = host<T>();
        const std::size_t before = brv_testing::allocation_count();
        convert(object.get());
        count = brv_testing::allocation_count() - before;
        // A failed value of 0 tells check that nothing failed. Values 1 to count name the
        // allocation that failed, and count + 1 means that every one did.
        check(*object, 0);
    }
    // A conversion that allocates nothing would leave the loop below empty and the sweep would
    // prove nothing. The ASSERT leaves this helper only, not the test that called it.
    ASSERT_GT(count, 0u);
    for (std::size_t n = 1; n <= count; ++n) {
        auto object = host<T>();
        // The failure is armed after host() and reset before check, so neither making the object
        // nor the checks' own strings can use up or meet the failing allocation.
        brv_testing::fail_nth_allocation(n);
        convert(object.get());
        brv_testing::reset_allocation_failures();
        check(*object, n);
    }
    auto object = host<T>();
    // The second argument makes the failure last from the first allocation onwards. This reaches
    // conversions that make several objects and have to cope with losing them together, which
    // single failures do not show.
    brv_testing::fail_nth_allocation(1, true);
    convert(object.get());
    brv_testing::reset_allocation_failures();
    check(*object, count + 1);
}

} // namespace

// ---------------------------------------------------------------------------
// Super string classification and the point carriers

TEST(ClassifySuperString, KindAndSegmentClass) {
    // One row gives a function that fills the data of a fresh super string and the pair expected
    // from classifySuperString: first the kind of the points, then the class of the segments.
    struct Case {
        const char* what;
        std::function<void(super_data_t&)> fill;
        super_class_t expected;
    };
    // Radii and majors are given separately so that a row can leave one of them empty; a string
    // counts as having arcs when both are there.
    auto arcs = [](std::vector<double> radii, std::vector<std::int16_t> majors) {
        super_arcs_t a;
        a.radius_data = std::move(radii);
        a.major_data = std::move(majors);
        return a;
    };
    // With false the geometry is present but has no elements, and the table expects that to be
    // classed like no segments at all.
    auto geometry = [](bool withElement) {
        geometry_data_t g(1);
        if (withElement)
            g.elements.push_back(create_straight());
        return g;
    };
    // In the first number 0 is no data, 1 is 2d points, 2 is 3d points and 3 is vertices. In the
    // second 0 is no segments, 1 is arcs and 2 is geometry. Vertices give {3, 1} even when the
    // list is empty, since the class follows from the data's type, while 3d points with radii but
    // no majors fall back to {2, 0}.
    const Case cases[] = {
        {"no data", [](super_data_t&) {}, {0, 0}},
        {"vertices", [](super_data_t& d) { d = super_data_polyline_t(); }, {3, 1}},
        {"2d points", [](super_data_t& d) { d = super_data_2d_t(); }, {1, 0}},
        {"3d points", [](super_data_t& d) { d = super_data_3d_t(); }, {2, 0}},
        {"2d arcs",
         [&](super_data_t& d) {
             super_data_2d_t x;
             x.segments = arcs({1.0}, {0});
             d = x;
         },
         {1, 1}},
        {"3d arcs without majors",
         [&](super_data_t& d) {
             super_data_3d_t x;
             x.segments = arcs({1.0}, {});
             d = x;
         },
         {2, 0}},
        {"2d arcs without radii",
         [&](super_data_t& d) {
             super_data_2d_t x;
             x.segments = arcs({}, {1});
             d = x;
         },
         {1, 0}},
        {"3d geometry",
         [&](super_data_t& d) {
             super_data_3d_t x;
             x.segments = geometry(true);
             d = x;
         },
         {2, 2}},
        {"2d empty geometry",
         [&](super_data_t& d) {
             super_data_2d_t x;
             x.segments = geometry(false);
             d = x;
         },
         {1, 0}},
    };
    for (const Case& c : cases) {
        // A new string for each row, so that a row which sets nothing really tests the empty state
        // and not the data of the row before.
        string_super_t s;
        c.fill(s.data);
        EXPECT_EQ(classifySuperString(s), c.expected) << c.what;
    }
}

TEST(PointCarriers, ReplaceThePointsOfA3dString) {
    string_3d_t target;
    target.name = "kept";
    // The old points have coordinates used nowhere else, so points that were appended to instead
    // of replaced would show up in the size and the values.
    target.data = {point_3d_t(99, 99, 99.0), point_3d_t(98, 98)};

    // The one height of a 2d string is copied to each point. The name set above has to survive,
    // because a carrier replaces the points and leaves the string's other fields alone.
    pointsFrom2d(target, {point_2d_t(1, 2), point_2d_t(3, 4)}, 7.5);
    ASSERT_EQ(target.data.size(), 2u);
    EXPECT_EQ(target.data[1].x, 3.0);
    EXPECT_EQ(target.data[1].y, 4.0);
    EXPECT_EQ(target.data[0].z, boost::optional<double>(7.5));
    EXPECT_EQ(target.data[1].z, boost::optional<double>(7.5));
    EXPECT_EQ(target.name, "kept");

    // Without a height the points are undefined in z; the 7.5 of the previous call must not
    // linger.
    pointsFrom2d(target, {point_2d_t(5, 6)}, boost::none);
    ASSERT_EQ(target.data.size(), 1u);
    EXPECT_FALSE(target.data[0].z);

    // The text of a 4d point has no place in a 3d string, so position and height are what is
    // carried over.
    pointsFrom4d(target, {point4d(1, 2, 3.0, "text"), point4d(4, 5, boost::none, "")});
    ASSERT_EQ(target.data.size(), 2u);
    EXPECT_EQ(target.data[0].z, boost::optional<double>(3.0));
    EXPECT_EQ(target.data[1].x, 4.0);
    EXPECT_EQ(target.data[1].y, 5.0);
    EXPECT_FALSE(target.data[1].z);

    // The first vertex has a radius and a major flag, which are dropped: three vertices become
    // three plain points.
    pointsFromPolyline(target, {vertex(1, 2, 3.0, 10.0, 1), vertex(4, 5), vertex(6, 7, 8.0)});
    ASSERT_EQ(target.data.size(), 3u);
    EXPECT_EQ(target.data[0].z, boost::optional<double>(3.0));
    EXPECT_FALSE(target.data[1].z);
    EXPECT_EQ(target.data[2].x, 6.0);
    EXPECT_EQ(target.data[2].y, 7.0);

    // An empty list clears the target. That differs from a super string without data, which leaves
    // the target as it was.
    pointsFromPolyline(target, {});
    EXPECT_TRUE(target.data.empty());
}

TEST(PointCarriers, SuperDataTo3d) {
    string_3d_t target;
    target.data = {point_3d_t(99, 99)};

    superDataTo3d(target, super_data_t()); // no data: nothing changes
    ASSERT_EQ(target.data.size(), 1u);

    // The same 2d data goes through superDataTo3d, which picks the carrier by the type of the
    // data, and through superPoints2d directly; both have to spread the height 4.0 over the
    // points.
    super_data_2d_t d2;
    d2.z = 4.0;
    d2.points = {point_2d_t(1, 2), point_2d_t(3, 4)};
    superDataTo3d(target, d2);
    ASSERT_EQ(target.data.size(), 2u);
    EXPECT_EQ(target.data[1].y, 4.0);
    EXPECT_EQ(target.data[1].z, boost::optional<double>(4.0));

    string_3d_t direct;
    superPoints2d(direct, d2);
    ASSERT_EQ(direct.data.size(), 2u);
    EXPECT_EQ(direct.data[0].z, boost::optional<double>(4.0));

    super_data_3d_t d3;
    d3.points = {point_3d_t(5, 6, 7.0), point_3d_t(8, 9)};
    superDataTo3d(target, d3);
    ASSERT_EQ(target.data.size(), 2u);
    EXPECT_EQ(target.data[0].z, boost::optional<double>(7.0));
    EXPECT_FALSE(target.data[1].z);
    EXPECT_EQ(target.data[1].x, 8.0);

    // Assigning another type of data moves the dispatch to the vertex carrier. The single vertex
    // replaces the two points left by the 3d data, and its radius is lost on the way.
    super_data_polyline_t dv;
    dv.vertices = {vertex(1, 1, 2.0, 5.0, 1)};
    superDataTo3d(target, dv);
    ASSERT_EQ(target.data.size(), 1u);
    EXPECT_EQ(target.data[0].z, boost::optional<double>(2.0));
}

TEST(PointCarriers, SuperVerticesPairArcsWithPointsByIndex) {
    // Three radii and two majors: only the first two points get arcs.
    super_data_2d_t d2;
    d2.z = 1.5;
    d2.points = {point_2d_t(0, 0), point_2d_t(10, 0), point_2d_t(20, 0), point_2d_t(30, 0)};
    super_arcs_t arcs;
    // An arc needs both a radius and a major at its index. With three radii and two majors,
    // indexes 0 and 1 qualify, and the radius 30.0 at index 2 is ignored, so that vertex comes out
    // with radius 0.
    arcs.radius_data = {10.0, -20.0, 30.0};
    arcs.major_data = {1, 0};
    d2.segments = arcs;

    string_polyline_t target;
    target.data = {vertex(99, 99)};
    superVertices2d(target, d2);
    ASSERT_EQ(target.data.size(), 4u);
    const double radius[] = {10.0, -20.0, 0.0, 0.0};
    const int major[] = {1, 0, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(target.data[i].x, 10.0 * static_cast<double>(i));
        EXPECT_EQ(target.data[i].z, boost::optional<double>(1.5));
        EXPECT_EQ(target.data[i].radius, radius[i]) << i;
        EXPECT_EQ(target.data[i].major, major[i]) << i;
    }

    // As a line: bulges on the first two vertices only.
    auto line = host<DexPolyLine>();
    // The chords are 10 long and the two arcs have diameters of 20 and 40, so both arcs can be
    // built. Vertex 2 has radius 0, and vertex 3 is the last of an open string.
    convertPolyline(line.get(), target);
    ASSERT_EQ(line->getNumberOfStations(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(line->getStation(i)->hasBulge(), i < 2) << i;

    // 3d points keep their own heights; without arcs every vertex is straight.
    super_data_3d_t d3;
    d3.points = {point_3d_t(1, 2, 3.0), point_3d_t(4, 5)};
    // The target still holds the four vertices from the 2d data, two of them with radii, so this
    // call also shows that old arcs do not remain.
    superVertices3d(target, d3);
    ASSERT_EQ(target.data.size(), 2u);
    EXPECT_EQ(target.data[0].z, boost::optional<double>(3.0));
    EXPECT_FALSE(target.data[1].z);
    EXPECT_EQ(target.data[0].radius, 0.0);
    EXPECT_EQ(target.data[1].major, 0);

    // Geometry segments are no arcs.
    geometry_data_t g(1);
    g.elements.push_back(create_arc());
    d3.segments = g;
    superVertices3d(target, d3);
    EXPECT_EQ(target.data[0].radius, 0.0);
}

TEST(PointCarriers, SuperDataToPolyline) {
    string_polyline_t target;
    target.data = {vertex(99, 99)};
    // Data of no type leaves the old vertex in place, as it does for superDataTo3d.
    superDataToPolyline(target, super_data_t());
    ASSERT_EQ(target.data.size(), 1u);

    super_data_2d_t d2;
    d2.points = {point_2d_t(1, 2)};
    superDataToPolyline(target, d2);
    ASSERT_EQ(target.data.size(), 1u);
    EXPECT_EQ(target.data[0].y, 2.0);
    EXPECT_FALSE(target.data[0].z);

    super_data_3d_t d3;
    d3.points = {point_3d_t(1, 2, 3.0), point_3d_t(4, 5, 6.0)};
    superDataToPolyline(target, d3);
    ASSERT_EQ(target.data.size(), 2u);
    EXPECT_EQ(target.data[1].z, boost::optional<double>(6.0));

    // Vertex data is the one source that passes through unchanged: the sign of the radius and the
    // major flag must both be kept, since together they decide which way and how far the arc
    // turns.
    super_data_polyline_t dv;
    dv.vertices = {vertex(7, 8, 9.0, -4.0, 1)};
    superDataToPolyline(target, dv);
    ASSERT_EQ(target.data.size(), 1u);
    EXPECT_EQ(target.data[0].radius, -4.0);
    EXPECT_EQ(target.data[0].major, 1);
}

// ---------------------------------------------------------------------------
// Point-list strings

TEST(ConvertPointStrings, StationsColourClosedStatusAndName) {
    string_2d_t s2;
    s2.name = "Kerb";
    s2.closed = 1;
    // The first component is 0x112, whose low byte is 0x12, so the expected colour is
    // dexColor(0x12, 0x34, 0x56). A clamp to 255 would give 0xff instead.
    s2.colour = rgb(0x112, 0x34, 0x56); // only the low byte of each component
    s2.z = 12.5;
    s2.data = {point_2d_t(100, 200), point_2d_t(110, 210)};
    auto l2 = host<DexPolyLine>();
    convert2d(l2.get(), s2);
    ASSERT_EQ(l2->getNumberOfStations(), 2);
    expectStation(*l2->getStation(0), 100, 200, 12.5);
    expectStation(*l2->getStation(1), 110, 210, 12.5);
    EXPECT_FALSE(l2->getStation(0)->hasBulge());
    DexColor colour = 0;
    ASSERT_TRUE(lineColour(*l2, colour));
    EXPECT_EQ(colour, dexColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(l2->hasCloseStatus());
    EXPECT_TRUE(l2->isClosed());
    EXPECT_EQ(l2->getName(), CBrvStringW(L"Kerb"));
    // The point conversions assign no layer, so the object keeps the null it was made with.
    EXPECT_EQ(l2->getLayer(), nullptr);

    // A 2d string without height: every station's height undefined.
    s2.z = boost::none;
    auto l2b = host<DexPolyLine>();
    convert2d(l2b.get(), s2);
    expectStation(*l2b->getStation(1), 110, 210, boost::none);

    string_3d_t s3;
    s3.name = "Caf\xe9";      // 8-bit text through code page 0
    s3.colour = named("red"); // a colour name attaches nothing
    s3.data = {point_3d_t(1, 2, 3.0), point_3d_t(4, 5)};
    auto l3 = host<DexPolyLine>();
    convert3d(l3.get(), s3);
    ASSERT_EQ(l3->getNumberOfStations(), 2);
    expectStation(*l3->getStation(0), 1, 2, 3.0);
    expectStation(*l3->getStation(1), 4, 5, boost::none);
    EXPECT_EQ(l3->getDrawProperties(), nullptr);
    // Two separate facts: an open string still records that its close status is known, and the
    // status itself is false.
    EXPECT_TRUE(l3->hasCloseStatus());
    EXPECT_FALSE(l3->isClosed());
    EXPECT_EQ(l3->getName(), CBrvStringW(L"Caf\u00e9"));

    // A pipe string goes through its 3d part.
    string_pipe_t pipe;
    pipe.data = {point_3d_t(7, 8, 9.0)};
    auto lp = host<DexPolyLine>();
    convert3d(lp.get(), pipe);
    ASSERT_EQ(lp->getNumberOfStations(), 1);
    expectStation(*lp->getStation(0), 7, 8, 9.0);
    EXPECT_EQ(lp->getDrawProperties(), nullptr); // blank colour

    string_4d_t s4;
    s4.name = "Levels";
    s4.colour = rgb(1, 2, 3);
    s4.data = {point4d(1, 2, 3.0, "top of kerb"), point4d(4, 5, boost::none, "")};
    auto l4 = host<DexPolyLine>();
    convert4d(l4.get(), s4);
    ASSERT_EQ(l4->getNumberOfStations(), 2);
    expectStation(*l4->getStation(0), 1, 2, 3.0);
    expectStation(*l4->getStation(1), 4, 5, boost::none);
    // The text of each 4d point goes to the notes of its own station, and an empty text gives
    // empty notes.
    EXPECT_EQ(l4->getStation(0)->getNotes(), CBrvStringW(L"top of kerb"));
    EXPECT_TRUE(l4->getStation(1)->getNotes().IsEmpty());
    ASSERT_TRUE(lineColour(*l4, colour));
    EXPECT_EQ(colour, dexColor(1, 2, 3));
    EXPECT_EQ(l4->getName(), CBrvStringW(L"Levels"));
}

TEST(ConvertPointStrings, WithoutPointsTheLineStaysUntouched) {
    string_2d_t s2;
    s2.name = "Empty";
    s2.closed = 1;
    s2.colour = rgb(9, 9, 9);
    string_3d_t s3;
    // Assigning through the base reference copies the shared fields, such as name, closed and
    // colour, and leaves the derived string's own point list empty. The three strings then differ
    // in type alone.
    static_cast<string_base_t&>(s3) = s2;
    string_4d_t s4;
    static_cast<string_base_t&>(s4) = s2;
    const std::function<void(DexPolyLine*)> conversions[] = {
        [&](DexPolyLine* l) { convert2d(l, s2); },
        [&](DexPolyLine* l) { convert3d(l, s3); },
        [&](DexPolyLine* l) { convert4d(l, s4); },
    };
    // Without points these conversions return before they set anything, even though name, colour
    // and closed flag are all given. convertPolyline differs: it still sets these for a string
    // without vertices.
    for (const auto& convert : conversions) {
        auto line = host<DexPolyLine>();
        convert(line.get());
        EXPECT_EQ(line->getNumberOfStations(), 0);
        EXPECT_FALSE(line->hasCloseStatus());
        EXPECT_TRUE(line->getName().IsEmpty());
        EXPECT_EQ(line->getDrawProperties(), nullptr);
    }
}

TEST(ConvertPointStrings, EmptyNameIsSetAndOpenStringsAreOpen) {
    string_3d_t s3;
    s3.data = {point_3d_t(1, 2)};
    auto line = host<DexPolyLine>();
    // The line has a name beforehand, so the test can tell a name set to empty from a name left
    // alone. Here the empty name overwrites it, whereas convertFace keeps the old one.
    line->setName(CBrvStringW(L"before"));
    convert3d(line.get(), s3);
    EXPECT_TRUE(line->getName().IsEmpty());
    EXPECT_TRUE(line->hasCloseStatus());
    EXPECT_FALSE(line->isClosed());
}

namespace {

// Everything a conversion gives a line, as text, to compare two conversions.
std::string describe(const DexPolyLine& line) {
    std::ostringstream out;
    out << "name '"
        << brv_text::CBrvStringA(line.getName().m_pszData, brv_text::CP_DEFAULT).m_pszData
        << "' close " << line.hasCloseStatus() << line.isClosed();
    // The colour is written only when there is one, so a line without properties and a line with
    // them give different texts.
    DexColor colour = 0;
    if (lineColour(line, colour))
        out << " colour " << colour;
    for (int i = 0; i < line.getNumberOfStations(); ++i) {
        const DexStation& s = *line.getStation(i);
        // Coordinates print with the stream's default of six significant digits, which is enough
        // for the short numbers used here. For bulges the text holds whether there is one, not its
        // value.
        out << " (" << s.getY() << " " << s.getX() << " " << s.getZ() << " " << s.isHeightDefined()
            << s.hasBulge() << ")";
    }
    return out.str();
}

} // namespace

TEST(ConvertSuperPoints, GivesWhatConvert3dGivesForTheDataAsPoints) {
    super_data_2d_t d2;
    d2.z = 4.5;
    d2.points = {point_2d_t(1, 2), point_2d_t(3, 4)};
    super_data_2d_t flat = d2;
    // The copy has to be made before the height is removed, so that one row keeps 4.5 and the
    // other has none while the points are the same.
    flat.z = boost::none;
    super_data_3d_t d3;
    d3.points = {point_3d_t(5, 6, 7.0), point_3d_t(8, 9), point_3d_t(1, 1, -2.0)};
    super_data_polyline_t dv;
    // The chord from (1, 1) to (2, 3) is about 2.24 long, well within the diameter of 10, so this
    // radius could give a real arc. Both routes treat the vertices as points, and a bulge on one
    // line alone would make the texts differ.
    dv.vertices = {vertex(1, 1, 2.0, 5.0, 1), vertex(2, 3)};
    const struct {
        const char* what;
        super_data_t data;
    } cases[] = {
        {"no data", super_data_t()},
        {"data_2d with a height", d2},
        {"data_2d without a height", flat},
        {"data_3d", d3},
        {"data_3d without points", super_data_3d_t()},
        {"data vertices", dv},
    };
    for (const auto& c : cases) {
        string_super_t super;
        super.name = "Edge";
        super.closed = 1;
        super.colour = rgb(10, 20, 30);
        super.data = c.data;
        auto direct = host<DexPolyLine>();
        // The direct route writes stations straight from the super string's data. The other route
        // builds a string_3d_t first, takes over the base fields and the points, and converts
        // that. Equal texts mean the shortcut may stand in for the detour, including for data
        // without points.
        convertSuperPoints(direct.get(), super);
        string_3d_t points;
        static_cast<string_base_t&>(points) = super;
        superDataTo3d(points, super.data);
        auto carried = host<DexPolyLine>();
        convert3d(carried.get(), points);
        EXPECT_EQ(describe(*direct), describe(*carried)) << c.what;
    }
}

TEST(ConvertPointStrings, LinesHoldRoomForTheirStationsOnly) {
    // Lines long enough that growing one station at a time would leave room
    // to spare: each conversion makes room for the string's stations at once.
    const int n = 37;
    string_2d_t s2;
    string_3d_t s3;
    string_4d_t s4;
    string_polyline_t poly;
    string_face_t face;
    string_super_t super;
    super_data_3d_t d3;
    for (int i = 0; i < n; ++i) {
        s2.data.emplace_back(i, 1);
        s3.data.emplace_back(i, 1, 2.0);
        s4.data.push_back(point4d(i, 1, 2.0, "t"));
        // Every second vertex has an arc of radius 100 over a chord of length 1, so the room is
        // also checked for lines whose stations carry bulges.
        poly.data.push_back(vertex(i, 1, 2.0, i % 2 ? 100.0 : 0.0));
        d3.points.emplace_back(i, 1, 2.0);
    }
    face.data = s3.data;
    super.data = d3;
    const struct {
        const char* what;
        std::function<void(DexPolyLine*)> convert;
    } cases[] = {
        {"2d", [&](DexPolyLine* l) { convert2d(l, s2); }},
        {"3d", [&](DexPolyLine* l) { convert3d(l, s3); }},
        {"4d", [&](DexPolyLine* l) { convert4d(l, s4); }},
        {"polyline", [&](DexPolyLine* l) { convertPolyline(l, poly); }},
        {"face", [&](DexPolyLine* l) { convertFace(static_cast<DexArea*>(l), face); }},
        {"super points", [&](DexPolyLine* l) { convertSuperPoints(l, super); }},
    };
    for (const auto& c : cases) {
        auto line = host<DexArea>();
        c.convert(line.get());
        EXPECT_EQ(line->getNumberOfStations(), n) << c.what;
        // station_room gives the capacity, not the number in use. Equal to n, it shows the room
        // was reserved once at the exact size.
        EXPECT_EQ(dexcore::testing::station_room(*line), n) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Polylines and their bulges

namespace {

// The mid-arc point, in 12d (x, y), of the arc that a host bulge describes
// from a to b: the host's bulge is tan(sweep / 4), positive clockwise on the
// map, so the arc's middle lies off the chord's midpoint by half the chord
// times the bulge, to the left of the chord for a positive bulge.
point_2d_t midFromBulge(const point_2d_t& a, const point_2d_t& b, double bulge) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Half the bulge, applied to the full chord vector turned by 90 degrees, gives the offset. For
    // the chord (0, 0) to (10, 0) and bulge -0.268, k is -0.134 and the middle is (5, -1.34),
    // which is the centre's y of 8.66 less the radius 10.
    const double k = 0.5 * bulge;
    return point_2d_t((a.x + b.x) * 0.5 - dy * k, (a.y + b.y) * 0.5 + dx * k);
}

// One arc from one point to the next, with the bulge expected on its first station. A positive
// radius goes with a negative bulge and the other way round; the major flag changes the size but
// not the sign.
struct BulgeCase {
    const char* what;
    point_2d_t from;
    point_2d_t to;
    double radius;
    int major;
    double bulge;
};

// googletest prints a parameter through this operator when it finds it beside the type, so a
// failing case is reported by its description.
std::ostream& operator<<(std::ostream& out, const BulgeCase& c) {
    return out << c.what;
}

class PolylineBulge : public ::testing::TestWithParam<BulgeCase> {};

// The expected bulges are tan(sweep / 4), so a sweep of 60 degrees is written as deg(15).
double deg(double d) {
    return d * kPi / 180.0;
}

} // namespace

TEST_P(PolylineBulge, MatchesTheArcOfTheChord) {
    const BulgeCase& c = GetParam();
    string_polyline_t s;
    // The radius and flag sit on the first vertex because it owns the span; the second vertex has
    // none and merely ends the chord.
    s.data = {vertex(c.from.x, c.from.y, boost::none, c.radius, c.major), vertex(c.to.x, c.to.y)};
    auto line = host<DexPolyLine>();
    convertPolyline(line.get(), s);
    ASSERT_EQ(line->getNumberOfStations(), 2);
    const DexStation& first = *line->getStation(0);
    // An ASSERT, because the value read below means nothing without a bulge.
    ASSERT_TRUE(first.hasBulge());
    EXPECT_NEAR(first.getBulge(), c.bulge, 1e-6);
    EXPECT_TRUE(std::isfinite(first.getBulge()));
    EXPECT_FALSE(line->getStation(1)->hasBulge()); // open: the last has none

    // The host's arc passes through the mid-arc point of the 12d arc.
    coord_2d_t mid;
    // A second check that does not rest on the angles in the table. The parser's geometry takes
    // coordinates as (y, x), so they are swapped on the way in, and the results are compared
    // crosswise: hostMid.x with mid.y and hostMid.y with mid.x.
    ASSERT_TRUE(
        arc_from_chord(segment_2d_t(coord_2d_t(c.from.y, c.from.x), coord_2d_t(c.to.y, c.to.x)),
                       c.radius, c.major != 0, mid));
    const point_2d_t hostMid = midFromBulge(c.from, c.to, first.getBulge());
    EXPECT_NEAR(hostMid.x, mid.y, 1e-6);
    EXPECT_NEAR(hostMid.y, mid.x, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Arcs, PolylineBulge,
    ::testing::Values(
        // East along the 12d x axis: the centre (y, x) is (8.660254, 5.0) and
        // the sweep 60 degrees.
        BulgeCase{"minor, positive radius", {0, 0}, {10, 0}, 10.0, 0, std::tan(deg(-15.0))},
        BulgeCase{"minor, negative radius", {0, 0}, {10, 0}, -10.0, 0, std::tan(deg(15.0))},
        // A major arc turns the same way as the minor arc of its radius, by
        // 300 degrees.
        BulgeCase{"major, positive radius", {0, 0}, {10, 0}, 10.0, 1, std::tan(deg(-75.0))},
        BulgeCase{"major, negative radius", {0, 0}, {10, 0}, -10.0, 1, std::tan(deg(75.0))},
        BulgeCase{"quarter circle", {0, 0}, {10, 10}, 10.0, 0, std::tan(deg(-22.5))},
        // Half circles: the chord is the diameter.
        BulgeCase{"half circle, positive radius", {0, 0}, {20, 0}, 10.0, 0, -1.0},
        BulgeCase{"half circle, negative radius", {0, 0}, {20, 0}, -10.0, 0, 1.0},
        BulgeCase{"half circle, major flag", {0, 0}, {20, 0}, 10.0, 1, -1.0},
        BulgeCase{"half circle, oblique", {1, 2}, {7, 10}, -5.0, 0, 1.0},
        BulgeCase{"half circle, far from the origin",
                  {1000000.5, 2000000.25},
                  {1000030.5, 2000040.25},
                  25.0,
                  0,
                  -1.0},
        BulgeCase{"northwards, negative radius", {5, 5}, {5, 15}, -10.0, 0, std::tan(deg(15.0))}));

TEST(ConvertPolyline, HalfCirclesNeverGiveANaN) {
    // Rounding can take the cosine of a half circle just below -1; the bulge
    // must stay +-1 on every such chord.
    int tried = 0;
    for (int i = 1; i <= 200; ++i) {
        // The chords vary from steep to nearly flat as i grows: the step in x is 0.013 at i = 1
        // and 520 at i = 200, while the step in y falls from 3.1 to 0.0155. This gives many
        // different roundings of the same half circle.
        const double x0 = 0.37 * i, y0 = -1.91 * i;
        const double x1 = x0 + 0.013 * i * i, y1 = y0 + 3.1 / i;
        const double r = std::hypot(x1 - x0, y1 - y0) / 2.0;
        string_polyline_t s;
        // Odd i takes the positive radius and so expects -1, even i the negative radius and +1.
        s.data = {vertex(x0, y0, boost::none, i % 2 ? r : -r), vertex(x1, y1)};
        auto line = host<DexPolyLine>();
        convertPolyline(line.get(), s);
        const DexStation& first = *line->getStation(0);
        if (!first.hasBulge())
            continue; // rounding made the chord longer than the diameter
        ++tried;
        ASSERT_TRUE(std::isfinite(first.getBulge())) << i;
        EXPECT_NEAR(first.getBulge(), i % 2 ? -1.0 : 1.0, 1e-6) << i;
    }
    // Skipped chords would let the loop pass without testing anything, so more than half of the
    // 200 have to reach the checks.
    EXPECT_GT(tried, 100);
}

TEST(ConvertPolyline, ArcsWhoseArithmeticLeavesTheDoublesGetNoBulge) {
    // Each passes the chord test, then overflows or is no number: the vertex
    // gets no bulge, as a degenerate arc, and the next arc is still read.
    struct Case {
        const char* what;
        double radius;
        int major;
    } cases[] = {
        {"square of the radius overflows", 1e155, 0},
        {"negative, square overflows", -1e155, 0},
        {"nan", std::nan(""), 0},
        {"infinite", HUGE_VAL, 0},
        {"major arc, diameter overflows", 1e308, 1},
    };
    for (const Case& c : cases) {
        string_polyline_t s;
        // The second vertex has an ordinary arc, radius 10 over the chord from (10, 0) to (20, 0),
        // so its bulge of tan(-15 degrees) shows that a rejected arc does not stop the ones after
        // it.
        s.data = {vertex(0, 0, boost::none, c.radius, c.major), vertex(10, 0, boost::none, 10.0),
                  vertex(20, 0)};
        auto line = host<DexPolyLine>();
        convertPolyline(line.get(), s);
        ASSERT_EQ(line->getNumberOfStations(), 3) << c.what;
        EXPECT_FALSE(line->getStation(0)->hasBulge()) << c.what;
        ASSERT_TRUE(line->getStation(1)->hasBulge()) << c.what;
        EXPECT_NEAR(line->getStation(1)->getBulge(), std::tan(deg(-15.0)), 1e-9) << c.what;
    }
}

TEST(ConvertPolyline, WhichVerticesGetBulges) {
    // A square with an arc on every side.
    auto square = [](int closed, double radius) {
        string_polyline_t s;
        s.closed = closed;
        s.data = {vertex(0, 0, 1.0, radius), vertex(10, 0, 2.0, radius),
                  vertex(10, 10, 3.0, radius), vertex(0, 10, boost::none, radius)};
        return s;
    };
    auto bulges = [](const DexPolyLine& line) {
        std::vector<bool> out;
        for (int i = 0; i < line.getNumberOfStations(); ++i)
            out.push_back(line.getStation(i)->hasBulge());
        return out;
    };

    auto open = host<DexPolyLine>();
    convertPolyline(open.get(), square(0, 10.0));
    // The last vertex has a radius as well, but in an open string there is no next vertex to form
    // its chord, so the radius is ignored.
    EXPECT_EQ(bulges(*open), (std::vector<bool>{true, true, true, false}));
    expectStation(*open->getStation(2), 10, 10, 3.0);
    expectStation(*open->getStation(3), 0, 10, boost::none);
    EXPECT_TRUE(open->hasCloseStatus());
    EXPECT_FALSE(open->isClosed());

    // Closed: the last vertex's arc runs to the first.
    auto closed = host<DexPolyLine>();
    convertPolyline(closed.get(), square(1, 10.0));
    EXPECT_EQ(bulges(*closed), (std::vector<bool>(4, true)));
    // The closing side runs from (0, 10) back to (0, 0). It has the same length and radius as the
    // others, so it has the same bulge.
    EXPECT_NEAR(closed->getStation(3)->getBulge(), std::tan(deg(-15.0)), 1e-9);
    EXPECT_TRUE(closed->isClosed());

    // Straight spans and chords longer than the diameter get none.
    for (double radius : {0.0, 4.0, -4.9}) {
        auto line = host<DexPolyLine>();
        convertPolyline(line.get(), square(1, radius));
        EXPECT_EQ(bulges(*line), (std::vector<bool>(4, false))) << radius;
    }

    // A closed string of one vertex has no chord.
    string_polyline_t one;
    one.closed = 1;
    one.data = {vertex(1, 1, boost::none, 5.0)};
    auto single = host<DexPolyLine>();
    convertPolyline(single.get(), one);
    ASSERT_EQ(single->getNumberOfStations(), 1);
    EXPECT_FALSE(single->getStation(0)->hasBulge());
}

TEST(ConvertPolyline, LineProperties) {
    struct Case {
        const char* style;
        colour_t colour;
        bool hasProperties;
        bool dashed;
        bool coloured;
    };
    // The style has to be exactly DASHED; other case or a trailing space does not count.
    // Properties are made when there is a dash or an rgb colour to put in them, so a colour name
    // with no such style leaves the line without any.
    const Case cases[] = {
        {"DASHED", colour_t(), true, true, false},
        {"dashed", colour_t(), false, false, false}, // letter case counts
        {"DASHED ", colour_t(), false, false, false},
        {"1", rgb(10, 20, 30), true, false, true},
        {"DASHED", rgb(10, 20, 30), true, true, true},
        {"", named("red"), false, false, false},
        {"", colour_t(), false, false, false},
    };
    for (const Case& c : cases) {
        string_polyline_t s;
        s.style = c.style;
        s.colour = c.colour;
        s.name = "P";
        s.data = {vertex(0, 0), vertex(1, 1)};
        auto line = host<DexPolyLine>();
        convertPolyline(line.get(), s);
        const DexDrawLineProperties* p = line->getDrawProperties();
        ASSERT_EQ(p != nullptr, c.hasProperties) << c.style;
        if (!p)
            continue;
        // getDashStyle reports whether a style was set. The value is compared only in that case,
        // and the -1 is there so an unwritten result cannot match.
        int dash = -1;
        EXPECT_EQ(p->getDashStyle(dash), c.dashed) << c.style;
        if (c.dashed) {
            EXPECT_EQ(dash, eDexDashDashed);
        }
        DexColor colour = 0;
        EXPECT_EQ(p->getColor(colour), c.coloured) << c.style;
        if (c.coloured) {
            EXPECT_EQ(colour, dexColor(10, 20, 30));
        }
        std::uint8_t width = 0;
        // Neither the style nor the colour sets a width, so it stays undefined even when the
        // properties exist.
        EXPECT_FALSE(p->getWidth(width));
    }
}

TEST(ConvertPolyline, WithoutVerticesStillClosedNamedAndStyled) {
    string_polyline_t s;
    s.name = "Nothing";
    s.closed = 1;
    s.style = "DASHED";
    // An area can be passed where a line is expected. The dash goes to its line properties, and
    // the area properties remain null because a polyline has no fill to convey.
    auto area = host<DexArea>(); // a filled super string's area
    convertPolyline(area.get(), s);
    EXPECT_EQ(area->getNumberOfStations(), 0);
    EXPECT_TRUE(area->hasCloseStatus());
    EXPECT_TRUE(area->isClosed());
    EXPECT_EQ(area->getName(), CBrvStringW(L"Nothing"));
    ASSERT_NE(area->getDrawProperties(), nullptr);
    EXPECT_EQ(area->getAreaDrawProperties(), nullptr);
}

// ---------------------------------------------------------------------------
// Faces

TEST(ConvertFace, StationsAndName) {
    string_face_t f;
    f.name = "Pad";
    // The closed flag is set on purpose: the check below that there is no close status shows that
    // convertFace does not pass the flag on.
    f.closed = 1;
    f.data = {point_3d_t(1, 2, 3.0), point_3d_t(4, 5), point_3d_t(6, 7, 8.0)};
    auto area = host<DexArea>();
    convertFace(area.get(), f);
    ASSERT_EQ(area->getNumberOfStations(), 3);
    expectStation(*area->getStation(0), 1, 2, 3.0);
    expectStation(*area->getStation(1), 4, 5, boost::none);
    expectStation(*area->getStation(2), 6, 7, 8.0);
    EXPECT_EQ(area->getName(), CBrvStringW(L"Pad"));
    EXPECT_FALSE(area->hasCloseStatus());
    EXPECT_EQ(area->getDrawProperties(), nullptr);
    EXPECT_EQ(area->getAreaDrawProperties(), nullptr);
    EXPECT_EQ(area->getLayer(), nullptr);

    // An empty name is not set.
    f.name.clear();
    auto unnamed = host<DexArea>();
    // A name given before the conversion must still be there afterwards, in contrast to the point
    // strings, where an empty name replaces it.
    unnamed->setName(CBrvStringW(L"host"));
    convertFace(unnamed.get(), f);
    EXPECT_EQ(unnamed->getName(), CBrvStringW(L"host"));

    // No points: nothing at all.
    string_face_t empty;
    empty.name = "E";
    // Fill, edge and both colours are given so that each property would appear if convertFace went
    // on without points.
    empty.fill_mode = 1;
    empty.edge_mode = 1;
    empty.colour = rgb(1, 1, 1);
    empty.edge_colour = rgb(2, 2, 2);
    auto none = host<DexArea>();
    convertFace(none.get(), empty);
    EXPECT_EQ(none->getNumberOfStations(), 0);
    EXPECT_TRUE(none->getName().IsEmpty());
    EXPECT_EQ(none->getDrawProperties(), nullptr);
    EXPECT_EQ(none->getAreaDrawProperties(), nullptr);
}

TEST(ConvertFace, FillAndEdgeProperties) {
    // The three modes and two colours are the input, the rest is what should be found on the area.
    // An area colour belongs to the fill, a line colour to the edge.
    struct Case {
        const char* what;
        int fill, hatch, edge;
        colour_t colour, edgeColour;
        int fillStyle; // -1: no area properties
        bool areaColour;
        bool lineColour;
    };
    const colour_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255);
    // Fill mode alone decides whether area properties exist; hatch only turns solid into hatched.
    // A fill without an rgb colour still makes the properties but with eDexFillNone, even when
    // hatch is on. An edge needs both its mode and an rgb colour, otherwise no line properties are
    // made.
    const Case cases[] = {
        {"nothing set", 0, 0, 0, red, blue, -1, false, false},
        {"fill, rgb", 1, 0, 0, red, blue, eDexFillSolid, true, false},
        {"fill and hatch, rgb", 1, 1, 0, red, blue, eDexFillHatched, true, false},
        {"fill, blank colour", 1, 1, 0, colour_t(), blue, eDexFillNone, false, false},
        {"fill, colour name", 1, 0, 0, named("red"), blue, eDexFillNone, false, false},
        {"hatch without fill", 0, 1, 0, red, blue, -1, false, false},
        {"edge, rgb", 0, 0, 1, red, blue, -1, false, true},
        {"edge, blank", 0, 0, 1, red, colour_t(), -1, false, false},
        {"edge colour without edge mode", 0, 0, 0, red, blue, -1, false, false},
        {"fill and edge", 1, 0, 1, red, blue, eDexFillSolid, true, true},
    };
    for (const Case& c : cases) {
        string_face_t f;
        f.fill_mode = static_cast<std::int16_t>(c.fill);
        f.hatch_mode = static_cast<std::int16_t>(c.hatch);
        f.edge_mode = static_cast<std::int16_t>(c.edge);
        f.colour = c.colour;
        f.edge_colour = c.edgeColour;
        f.hatch_colour = rgb(7, 7, 7); // never used
        f.weight = 3.0;
        f.data = {point_3d_t(0, 0), point_3d_t(1, 0), point_3d_t(1, 1)};
        auto area = host<DexArea>();
        convertFace(area.get(), f);

        const DexDrawAreaProperties* ap = area->getAreaDrawProperties();
        // The fill style doubles as a flag: -1 in the table means that there must be no area
        // properties, and a value of 0 or more that there must be.
        ASSERT_EQ(ap != nullptr, c.fillStyle >= 0) << c.what;
        if (ap) {
            int style = -1;
            ASSERT_TRUE(ap->getFillStyleType(style)) << c.what;
            EXPECT_EQ(style, c.fillStyle) << c.what;
            DexColor colour = 0;
            EXPECT_EQ(ap->getColor(colour), c.areaColour) << c.what;
            if (c.areaColour) {
                EXPECT_EQ(colour, dexColor(255, 0, 0)) << c.what;
            }
        }
        const DexDrawLineProperties* lp = area->getDrawProperties();
        ASSERT_EQ(lp != nullptr, c.lineColour) << c.what;
        if (lp) {
            DexColor colour = 0;
            ASSERT_TRUE(lp->getColor(colour));
            EXPECT_EQ(colour, dexColor(0, 0, 255)) << c.what;
            std::uint8_t width = 0;
            EXPECT_FALSE(lp->getWidth(width)); // the weight is not used
        }
    }
}

// ---------------------------------------------------------------------------
// Arcs and circles

TEST(ConvertArc, CentreRadiusAndDirections) {
    // The start and end points are given as coordinates, and the expected directions in degrees
    // are those seen from the centre.
    struct Case {
        const char* what;
        double xc, yc, xs, ys, xe, ye, radius;
        double start, end; // degrees from the 12d y axis towards the x axis
    };
    // The direction is the angle whose tangent is dx over dy, taken with both signs. In the third
    // row the start lies at (-5, -5) from the centre, giving -135, and the end at (0, -10), giving
    // 180. Results therefore run from -180 to 180 and do not go round to 225.
    const Case cases[] = {
        {"from (1, 0) to (0, 1)", 0, 0, 1, 0, 0, 1, 1.0, 90.0, 0.0},
        {"signed radius kept", 0, 0, 1, 0, 0, 1, -1.0, 90.0, 0.0},
        {"south-west and south", 100, 200, 95, 195, 100, 190, 7.07, -135.0, 180.0},
        {"north-east to west", 10, 10, 13, 13, 5, 10, 4.24, 45.0, -90.0},
    };
    for (const Case& c : cases) {
        string_arc_t s;
        s.name = "Curve";
        s.xcentre = c.xc;
        s.ycentre = c.yc;
        s.xstart = c.xs;
        s.ystart = c.ys;
        s.zstart = 5.0; // start and end heights are not used
        s.xend = c.xe;
        s.yend = c.ye;
        s.radius = c.radius;
        s.interval = 2.0;
        auto arc = host<DexArc>();
        convertArc(arc.get(), s);
        ASSERT_TRUE(arc->hasStation()) << c.what;
        expectStation(arc->getStation(), c.xc, c.yc, boost::none);
        // An exact comparison, because the radius is copied from the string and not worked out
        // from the points: 7.07 is kept although the start lies about 7.0711 from the centre. The
        // sign is kept too.
        EXPECT_EQ(arcData(*arc, DexArc::eRadius), c.radius) << c.what;
        EXPECT_NEAR(arcData(*arc, DexArc::eStartDirection), c.start, 1e-9) << c.what;
        EXPECT_NEAR(arcData(*arc, DexArc::eEndDirection), c.end, 1e-9) << c.what;
        EXPECT_EQ(arc->getName(), CBrvStringW(L"Curve"));
        EXPECT_EQ(arc->getDrawProperties(), nullptr) << c.what;
    }

    string_arc_t s;
    s.xcentre = 3;
    s.ycentre = 4;
    // The centre's height is the one that reaches the station, so it is set here, while the rows
    // above left it undefined although zstart was given.
    s.zcentre = 5.5;
    s.xstart = 4;
    s.ystart = 4;
    s.xend = 3;
    s.yend = 5;
    s.colour = rgb(4, 5, 6);
    auto arc = host<DexArc>();
    convertArc(arc.get(), s);
    expectStation(arc->getStation(), 3, 4, 5.5);
    DexColor colour = 0;
    ASSERT_TRUE(lineColour(*arc, colour));
    EXPECT_EQ(colour, dexColor(4, 5, 6));
    EXPECT_TRUE(arc->getName().IsEmpty());
    EXPECT_EQ(arc->getLayer(), nullptr);
}

TEST(ConvertCircle, CirclesAndFeatures) {
    string_circle_t c;
    c.name = "Manhole";
    c.xcentre = 10;
    c.ycentre = 20;
    c.zcentre = 30.0;
    c.radius = 1.5;
    // Interval and chord_arc are given, yet the station, radius, directions, name and colour are
    // what is read back from the arc.
    c.interval = 0.1;
    c.chord_arc = 0.01;
    c.colour = rgb(0, 128, 0);
    auto arc = host<DexArc>();
    convertCircle(arc.get(), c);
    ASSERT_TRUE(arc->hasStation());
    expectStation(arc->getStation(), 10, 20, 30.0);
    EXPECT_EQ(arcData(*arc, DexArc::eRadius), 1.5);
    // A full circle has no start or end point, so both directions are set to 0 and can be read,
    // instead of being left without a value.
    EXPECT_EQ(arcData(*arc, DexArc::eEndDirection), 0.0);
    EXPECT_EQ(arcData(*arc, DexArc::eStartDirection), 0.0);
    EXPECT_EQ(arc->getName(), CBrvStringW(L"Manhole"));
    DexColor colour = 0;
    ASSERT_TRUE(lineColour(*arc, colour));
    EXPECT_EQ(colour, dexColor(0, 128, 0));

    // A feature goes through the same function as a circle. Its negative radius is kept as it is,
    // and its named colour attaches no properties.
    string_feature_t f;
    f.name = "Tree";
    f.xcentre = -1;
    f.ycentre = -2;
    f.radius = -3.0;
    f.colour = named("green");
    auto feature = host<DexArc>();
    convertCircle(feature.get(), f);
    expectStation(feature->getStation(), -1, -2, boost::none);
    EXPECT_EQ(arcData(*feature, DexArc::eRadius), -3.0);
    EXPECT_EQ(feature->getName(), CBrvStringW(L"Tree"));
    EXPECT_EQ(feature->getDrawProperties(), nullptr);
}

// ---------------------------------------------------------------------------
// Drawing properties that cannot be allocated are left out; the rest of the
// conversion is unchanged.

TEST(ConversionAllocationFailures, LinePropertiesOfStringsArcsAndCircles) {
    string_2d_t s2;
    s2.name = "A";
    s2.colour = rgb(1, 2, 3);
    s2.closed = 1;
    s2.data = {point_2d_t(1, 2), point_2d_t(3, 4)};
    string_3d_t s3;
    // The shared fields come from s2 so that the same checks of name, closed status and colour
    // serve the three conversions; the points differ in type and have to be set for each.
    static_cast<string_base_t&>(s3) = s2;
    s3.data = {point_3d_t(1, 2), point_3d_t(3, 4, 5.0)};
    string_4d_t s4;
    static_cast<string_base_t&>(s4) = s2;
    s4.data = {point4d(1, 2, boost::none, "n"), point4d(3, 4, 5.0, "")};
    const std::function<void(DexPolyLine*)> lines[] = {
        [&](DexPolyLine* l) { convert2d(l, s2); },
        [&](DexPolyLine* l) { convert3d(l, s3); },
        [&](DexPolyLine* l) { convert4d(l, s4); },
    };
    for (const auto& convert : lines) {
        sweepAllocationFailures<DexPolyLine>(convert, [](const DexPolyLine& l, std::size_t failed) {
            EXPECT_EQ(l.getNumberOfStations(), 2);
            EXPECT_TRUE(l.isClosed());
            EXPECT_EQ(l.getName(), CBrvStringW(L"A"));
            // The colour is the reason to make properties, so they are expected exactly when no
            // allocation failed. Stations, name and close status are checked in each run and may
            // not depend on the failure.
            EXPECT_EQ(l.getDrawProperties() != nullptr, failed == 0) << failed;
        });
    }

    string_arc_t a;
    a.name = "B";
    // The colour is needed for the sweep: without it there are no properties to allocate for, and
    // the helper requires at least one allocation.
    a.colour = rgb(1, 2, 3);
    a.radius = 2.0;
    a.xstart = 1;
    a.yend = 1;
    string_circle_t c;
    static_cast<string_base_t&>(c) = a;
    c.radius = 2.0;
    const std::function<void(DexArc*)> arcs[] = {
        [&](DexArc* x) { convertArc(x, a); },
        [&](DexArc* x) { convertCircle(x, c); },
    };
    for (const auto& convert : arcs) {
        sweepAllocationFailures<DexArc>(convert, [](const DexArc& x, std::size_t failed) {
            EXPECT_TRUE(x.hasStation());
            EXPECT_EQ(arcData(x, DexArc::eRadius), 2.0);
            EXPECT_EQ(x.getName(), CBrvStringW(L"B"));
            EXPECT_EQ(x.getDrawProperties() != nullptr, failed == 0) << failed;
        });
    }
}

TEST(ConversionAllocationFailures, PolylineProperties) {
    string_polyline_t s;
    s.name = "P";
    // Dash and colour are stored in one properties object, so a failed allocation costs the line
    // both of them, while the bulge on the first station must remain.
    s.style = "DASHED";
    s.colour = rgb(1, 2, 3);
    s.data = {vertex(0, 0, boost::none, 10.0), vertex(10, 0)};
    sweepAllocationFailures<DexPolyLine>(
        [&](DexPolyLine* l) { convertPolyline(l, s); },
        [](const DexPolyLine& l, std::size_t failed) {
            ASSERT_EQ(l.getNumberOfStations(), 2);
            EXPECT_TRUE(l.getStation(0)->hasBulge());
            EXPECT_TRUE(l.hasCloseStatus());
            EXPECT_EQ(l.getName(), CBrvStringW(L"P"));
            EXPECT_EQ(l.getDrawProperties() != nullptr, failed == 0) << failed;
        });
}

TEST(ConversionAllocationFailures, FaceProperties) {
    string_face_t f;
    f.name = "F";
    f.fill_mode = 1;
    // Fill and edge are both on with rgb colours, so the conversion has to make both kinds of
    // properties.
    f.edge_mode = 1;
    f.colour = rgb(1, 2, 3);
    f.edge_colour = rgb(4, 5, 6);
    f.data = {point_3d_t(0, 0), point_3d_t(1, 0), point_3d_t(1, 1)};
    // The line properties are made first, then the area properties.
    sweepAllocationFailures<DexArea>(
        [&](DexArea* a) { convertFace(a, f); },
        [](const DexArea& a, std::size_t failed) {
            EXPECT_EQ(a.getNumberOfStations(), 3);
            EXPECT_EQ(a.getName(), CBrvStringW(L"F"));
            // The numbers rest on exactly two allocations. Run 1 loses the line properties, run 2
            // the area properties, and run 3, which is count + 1, loses both. One loss must not
            // take the other with it. A further allocation in convertFace would shift these
            // numbers, and the conditions would have to follow.
            EXPECT_EQ(a.getDrawProperties() != nullptr, failed != 1 && failed != 3) << failed;
            EXPECT_EQ(a.getAreaDrawProperties() != nullptr, failed != 2 && failed != 3) << failed;
        });
}
