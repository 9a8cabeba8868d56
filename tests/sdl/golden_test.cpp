// Golden images kept as text: a scene of every kind of primitive, a text line and a UI layout with
// fills are drawn offscreen, reduced to a grid of mean colours (15 x 15 pixel cells) and compared
// with the grid stored under tests/sdl/golden. A cell may differ by a few levels (driver rounding);
// anything moved, missing, recoloured or flipped changes whole cells.
//
// After a deliberate change of the drawing, FB_UPDATE_GOLDENS=1 rewrites the stored grids; look
// at the PNG the failing run leaves in the temporary folder before accepting one.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "gl_fixture.h"
#include "platform/sdl/png_file.h"

namespace {

using fb::Color;
using fb::Vec2;
using fb::Vec3;
using fbtest::GlTest;

// Side of a cell in pixels. Both tests open 135 x 240 windows, which divide evenly into 9 columns
// and 16 rows. Changing it makes every stored grid the wrong size, and the heading written by
// format spells the number out separately.
constexpr int kCell = 15;

using Grid = std::vector<std::vector<fbtest::Rgba>>;

// Averages each whole cell, row by row from the top. Pixels left over at the right or bottom edge,
// when a side is no multiple of kCell, are dropped. Alpha is not read: each cell gets 255.
Grid reduce(const fb::Texture& t) {
    Grid g;
    for (int cy = 0; cy + kCell <= t.height; cy += kCell) {
        std::vector<fbtest::Rgba> row;
        for (int cx = 0; cx + kCell <= t.width; cx += kCell) {
            int sum[3] = {0, 0, 0};
            for (int y = cy; y < cy + kCell; ++y)
                for (int x = cx; x < cx + kCell; ++x)
                    for (int k = 0; k < 3; ++k) sum[k] += t.pixel(x, y)[k];
            // Adding half of n before dividing rounds to the nearest level instead of down. With n
            // = 225, a sum of 337 gives 449 / 225 = 1, and 338 gives 450 / 225 = 2.
            const int n = kCell * kCell;
            row.push_back({(sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n, 255});
        }
        g.push_back(row);
    }
    return g;
}

// Writes the text that parse reads back: a heading starting with '#', which parse skips, then one
// line per row with single spaces between cells.
std::string format(const Grid& g) {
    std::string s = "# mean colour of each 15 x 15 cell, rows from the top, rrggbb\n";
    // Six hex digits and the terminating zero need 7 bytes, as long as every channel stays within
    // 0 to 255.
    char buf[8];
    for (const auto& row : g) {
        for (size_t i = 0; i < row.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%02x%02x%02x", row[i].r, row[i].g, row[i].b);
            s += (i ? " " : "") + std::string(buf);
        }
        s += "\n";
    }
    return s;
}

// Inverse of format. Blank lines and lines starting with '#' add no row, so a stored grid may
// carry notes without shifting its cells.
Grid parse(const std::string& text) {
    Grid g;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream cells(line);
        std::string c;
        std::vector<fbtest::Rgba> row;
        while (cells >> c) {
            // The red byte is the top one and is taken without a mask, so a cell must have no more
            // than six digits. For example e6f0fa becomes 230, 240, 250.
            const unsigned v = unsigned(std::strtoul(c.c_str(), nullptr, 16));
            row.push_back({int(v >> 16), int((v >> 8) & 0xff), int(v & 0xff), 255});
        }
        g.push_back(row);
    }
    return g;
}

class Golden : public GlTest {
  protected:
    // Compares the last drawn frame with the stored grid `name`.
    void expectGolden(const std::string& name) {
        // Works on the shot left by the last draw(), so a test must draw before calling this.
        const Grid actual = reduce(shot);
        const std::string path = std::string(FB_TEST_SOURCE_DIR) + "/sdl/golden/" + name + ".txt";
        const auto png = std::filesystem::temp_directory_path() / ("fixbench-golden-" + name + ".png");
        // Only the exact value 1 rewrites the grid. That path returns before any comparison, so an
        // updating run says nothing about whether the picture was right; the PNG is written for
        // looking at.
        if (const char* u = std::getenv("FB_UPDATE_GOLDENS"); u && std::string(u) == "1") {
            std::ofstream(path) << format(actual);
            std::string error;
            fb::writePng(png, shot, error);
            return;
        }
        std::ifstream in(path);
        ASSERT_TRUE(in) << "no golden " << path << " (run with FB_UPDATE_GOLDENS=1 to make it)";
        std::stringstream ss;
        ss << in.rdbuf();
        const Grid expected = parse(ss.str());
        // The row count here and the row length below are asserted before indexing, because a grid
        // of another size would be read out of bounds. A failed assertion leaves only this helper,
        // not the test that called it.
        ASSERT_EQ(expected.size(), actual.size()) << name;
        int bad = 0;
        std::string where;
        for (size_t y = 0; y < actual.size(); ++y) {
            ASSERT_EQ(expected[y].size(), actual[y].size()) << name;
            for (size_t x = 0; x < actual[y].size(); ++x)
                if (!fbtest::near(actual[y][x], expected[y][x], 3)) {
                    // Every differing cell is counted but only the first six are described, which
                    // keeps the message short when the whole picture has moved.
                    if (bad++ < 6)
                        where += " cell(" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                 fbtest::str(actual[y][x]) + " want " + fbtest::str(expected[y][x]);
                }
        }
        if (bad) {
            std::string error;
            fb::writePng(png, shot, error);
            ADD_FAILURE() << name << ": " << bad << " cells differ:" << where
                          << "\nthis run's picture: " << png;
        }
    }
};

TEST_F(Golden, PrimitivesLitMeshSpriteLineAndOutline) {
    open(135, 240);
    addCamera(Color::rgb8(230, 240, 250));
    auto tex = std::make_shared<fb::Texture>("checker", 2, 2);
    // Four different texel colours make a mirrored or turned texture change the cells, which a
    // plain colour would hide.
    const uint8_t px[16] = {255, 90, 60, 255, 60, 160, 255, 255, 250, 210, 60, 255, 80, 200, 120, 255};
    std::copy(px, px + 16, tex->rgba.begin());
    // Without smoothing, the four texels stay blocks with hard edges.
    tex->filterLinear = false;
    fb::SceneObject& q = engine->createObject("Quad");
    q.setPosition({-0.8f, 1.2f, 0});
    q.setLocalEulerAngles({0, 25, 10});
    auto& mr = q.addComponent<fb::MeshRenderer>();
    mr.mesh = fbtest::quadMesh(2.6f);
    mr.setSharedMaterial(std::make_shared<fb::Material>("m", Color::white(), tex));
    mr.material().glossiness = 0.2f;
    q.addComponent<fb::Outline>().color = Color::rgb8(255, 200, 0);
    fb::SceneObject& sun = engine->createObject("Sun");
    sun.addComponent<fb::DirectionalLight>();
    sun.setLocalEulerAngles({30, -20, 0});

    fb::SceneObject& s = engine->createObject("Sprite");
    // The camera stands at z -10 looking along +Z, so z -1 puts the sprite in front of the quad
    // and the line at z 0. Its 0.7 alpha brings blending into the picture.
    s.setPosition({1.2f, -0.8f, -1});
    s.setLocalScale(Vec3(1.6f));
    auto& sr = s.addComponent<fb::SpriteRenderer>();
    sr.sprite = fb::spriteFromTexture(std::make_shared<fb::Texture>("white", 100, 100));
    sr.color = Color(0.9f, 0.1f, 0.3f, 0.7f);

    fb::SceneObject& l = engine->createObject("Line");
    auto& line = l.addComponent<fb::LineRenderer>();
    line.positions = {{-3, -3, 0}, {0, -2.2f, 0}, {3, -3.2f, 0}};
    // Width and colour both differ between the ends, so a line drawn with its ends swapped shows
    // in the grid.
    line.startWidth = 0.4f;
    line.endWidth = 0.1f;
    line.startColor = Color(0.1f, 0.3f, 0.9f);
    line.endColor = Color(0.1f, 0.8f, 0.3f);
    draw();
    expectGolden("primitives");
}

TEST_F(Golden, UiLayoutWithFillsAndATextLine) {
    open(135, 240);
    addCamera(Color::rgb8(236, 242, 248));
    fb::SceneObject& canvas = addCanvas();
    // Returns the image by reference so that the fill settings can be added after the shared ones.
    // Positions count from the canvas centre, in reference pixels.
    auto panel = [&](Vec2 pos, Vec2 size, Color c, float radius) -> fb::Image& {
        auto& img = addElement(canvas, pos, size).addComponent<fb::Image>();
        img.color = c;
        img.cornerRadius = radius;
        return img;
    };
    panel({0, 760}, {1000, 220}, Color::white(), 50);
    auto& bar = panel({0, 480}, {860, 80}, Color::rgb8(96, 204, 132), 40);
    bar.type = fb::Image::Type::Filled;
    bar.fillMethod = fb::Image::FillMethod::Horizontal;
    // None of the three fill amounts is one half, so filling from the opposite end does not give a
    // mirror image of the same areas. Here about 533 of 860 reference pixels are filled; the dial
    // covers 144 of 360 degrees and the cell 294 of 420.
    bar.fillAmount = 0.62f;
    auto& dial = panel({-260, 0}, {420, 420}, Color::rgb8(255, 160, 64), 0);
    dial.type = fb::Image::Type::Filled;
    dial.fillMethod = fb::Image::FillMethod::Radial360;
    dial.fillOrigin = 2;
    dial.fillAmount = 0.4f;
    auto& cell = panel({260, 0}, {300, 420}, Color::rgb8(84, 140, 255), 30);
    cell.type = fb::Image::Type::Filled;
    cell.fillMethod = fb::Image::FillMethod::Vertical;
    cell.fillAmount = 0.7f;
    fb::SceneObject& group = addElement(canvas, {0, -500}, {900, 200});
    // The group's alpha sits on the same object as an opaque image, so the background shows
    // through only if the group's value reaches the drawing.
    group.addComponent<fb::CanvasGroup>().alpha = 0.5f;
    group.addComponent<fb::Image>().color = Color::rgb8(44, 54, 72);
    auto& text = addElement(canvas, {0, 760}, {1000, 220}).addComponent<fb::Text>();
    // The bold tag brings both font weights and the markup parsing into one line. The text shares
    // the white panel's rectangle and is added after it.
    text.text = "Fixbench <b>123</b>";
    text.fontSize = 120;
    text.color = Color::rgb8(44, 54, 72);
    draw();
    expectGolden("ui_layout");
}

}  // namespace
