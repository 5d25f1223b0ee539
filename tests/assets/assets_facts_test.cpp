// The packaged models, pictures, sounds and clip are what the game expects of them: every model has
// geometry, is centred on its origin and stays light (the size each kind touches at is checked through
// the game itself, in tests/game_integration), the pictures have their sizes and
// their boards where the board link taps, the sounds decode with the right lengths and the clip is a
// portrait Theora picture with a Vorbis track that plays long enough and ends on dark.
#include "engine/core/image.h"
#include "engine/media/clip_decoder.h"
#include "engine/scene/mesh_instance3d.h"
#include "engine/scene/model.h"
#include "game/litter.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mervak {
namespace {

std::size_t triangles(const Model& model) {
    std::size_t n = 0;
    for (const auto& mesh : model.meshes)
        for (const auto& s : mesh->surfaces) n += s.triangle_count();
    return n;
}

struct LoadedModel {
    std::shared_ptr<const Model> model;
    std::unique_ptr<Node3D> root;
};

LoadedModel load(const std::string& path) {
    std::string error;
    LoadedModel out;
    out.model = load_model(path, error);
    EXPECT_TRUE(out.model) << error;
    if (out.model) out.root = instantiate(*out.model);
    return out;
}

std::shared_ptr<Image> picture(const std::string& path) {
    std::string error;
    auto img = load_image_file(path, error);
    EXPECT_TRUE(img) << error;
    return img;
}

std::vector<std::string> litter_models() {
    std::vector<std::string> out(ITEM_SCENES.begin(), ITEM_SCENES.end());
    out.push_back(std::string(ANDROID_PURINA_SCENE));
    return out;
}

TEST(LitterModels, HaveGeometryCentredOnTheOriginAndStayLight) {
    for (const std::string& path : litter_models()) {
        SCOPED_TRACE(path);
        auto m = load(path);
        ASSERT_TRUE(m.root);
        const Aabb box = meshes_global_aabb(*m.root);
        ASSERT_FALSE(box.empty()) << "no mesh";
        // the item's centre is the model's origin, so it spins about its middle
        EXPECT_LT(glm::length(box.center()), 0.1 * glm::length(box.size()));
        // light enough to fall by the dozen, and to keep the package lean
        EXPECT_LT(triangles(*m.model), 3000u);
        EXPECT_LT(std::filesystem::file_size(path), 300u * 1024u);
    }
}

TEST(LitterModels, PrintedItemsCarryTheirPrintAndNothingIsLeftAtDefaultGrey) {
    // a lost texture turns a can into a blank cylinder; an unset material is the exporter's grey
    const std::map<std::string, bool> printed = {
        {"assets/coke_can_1.glb", true}, {"assets/coke_can_2.glb", true}, {"assets/coke_can_3.glb", true},
        {"assets/paper_ball.glb", true}, {"assets/purina_one.glb", true}, {"assets/purina_one_android.glb", true},
        {"assets/pen_cap.glb", false}, {"assets/coin.glb", false}, {"assets/apple_core.glb", false},
        {"assets/grenade.glb", false}, {"assets/cat_ears.glb", false}};
    for (const auto& [path, has_print] : printed) {
        SCOPED_TRACE(path);
        auto m = load(path);
        ASSERT_TRUE(m.model);
        bool textured = false;
        for (const auto& mat : m.model->materials) {
            ASSERT_TRUE(mat);
            if (mat->albedo_texture) {
                textured = true;
                EXPECT_FALSE(mat->albedo_texture->empty());
            } else {
                const glm::vec4 c = mat->albedo;
                EXPECT_FALSE(std::abs(c.r - c.g) < 0.01f && std::abs(c.g - c.b) < 0.01f && std::abs(c.r - 0.8f) < 0.05f)
                    << "material left at the default grey";
            }
        }
        EXPECT_EQ(textured, has_print);
    }
}

TEST(LitterModels, PhonePouchIsLighterThanTheDesktopPouch) {
    auto desk = load("assets/purina_one.glb");
    auto phone = load("assets/purina_one_android.glb");
    ASSERT_TRUE(desk.model && phone.model);
    EXPECT_LT(triangles(*phone.model) * 2, triangles(*desk.model));
    EXPECT_LT(std::filesystem::file_size("assets/purina_one_android.glb") * 2,
              std::filesystem::file_size("assets/purina_one.glb"));
}

TEST(CatEars, SitOnTopOfTheHead) {
    auto m = load("assets/cat_ears.glb");
    ASSERT_TRUE(m.root);
    const Aabb box = meshes_global_aabb(*m.root);
    ASSERT_FALSE(box.empty());
    // in the character's own frame: across the crown (near height 3.6), centred, above the eyes
    EXPECT_NEAR(box.center().x, 0.0, 0.02);
    EXPECT_GT(box.min.y, 3.27);
    EXPECT_GT(box.max.y, 3.75);
    EXPECT_LT(box.max.y, 4.1);
    EXPECT_LT(box.size().x, 0.9);
}

struct PictureFacts {
    const char* path;
    int width, height;  // 0: not fixed
    bool transparent;   // has see-through background
};

TEST(Pictures, HaveTheirSizesAndBackgrounds) {
    const PictureFacts table[] = {
        {"assets/classroom_android_extended.png", 1080, 2440, false},
        {"assets/classroom_screen.png", 0, 0, false},
        {"assets/mogged_crisp.png", 0, 0, true},
        {"assets/mervak_menu_logo.png", 0, 126, true},
        {"assets/menu/author_credit.png", 0, 30, true},
        {"assets/menu/level_mtn.png", 0, 0, false},
        {"assets/menu/level_htn.png", 0, 0, false},
        {"assets/menu/level_chad.png", 0, 0, false},
        {"assets/menu/level_true_adam.png", 0, 0, false},
    };
    for (const auto& f : table) {
        SCOPED_TRACE(f.path);
        auto img = picture(f.path);
        ASSERT_TRUE(img);
        if (f.width) {
            EXPECT_EQ(img->width, f.width);
        }
        if (f.height) {
            EXPECT_EQ(img->height, f.height);
        }
        const std::uint8_t corner_alpha = img->pixel(0, 0)[3];
        EXPECT_EQ(corner_alpha, f.transparent ? 0 : 255);
    }
    // the menu column is 420 px wide at most: the lettering fits without shrinking
    EXPECT_LE(picture("assets/mervak_menu_logo.png")->width, 420);
    EXPECT_LE(picture("assets/menu/author_credit.png")->width, 420);
    // the eye bar's quad is 0.75 x 0.21
    auto tag = picture("assets/mogged_crisp.png");
    EXPECT_NEAR(static_cast<double>(tag->width) / tag->height, 0.75 / 0.21, 0.05);
    // the rank portraits share one framing and are shown at least 310 px high
    auto mtn = picture("assets/menu/level_mtn.png");
    EXPECT_GE(mtn->height, 310);
    for (const char* p : {"assets/menu/level_htn.png", "assets/menu/level_chad.png", "assets/menu/level_true_adam.png"}) {
        auto other = picture(p);
        EXPECT_EQ(other->width, mtn->width) << p;
        EXPECT_EQ(other->height, mtn->height) << p;
    }
}

TEST(Pictures, DesktopBackgroundFitsItsNinePatchBands) {
    auto img = picture("assets/classroom_screen.png");
    ASSERT_TRUE(img);
    EXPECT_GE(img->height, 240 + 640);  // the fixed top and bottom bands
}

bool board_green(const std::uint8_t* p) { return p[1] > p[0] + 12 && p[1] > p[2] + 4 && p[1] < 170; }

// Board pixels just inside every edge of the tap rectangle, and no board just outside it.
void expect_board_on(const Image& img, double x, double y, double w, double h) {
    const double in = 5.0, out = 7.0;
    const double cx = x + w / 2, cy = y + h / 2;
    auto at = [&](double px, double py) { return img.pixel(static_cast<int>(px), static_cast<int>(py)); };
    for (auto [px, py] : {std::pair{x + in, cy}, {x + w - in, cy}, {cx, y + in}, {cx, y + h - in},
                          {x + in, y + in}, {x + w - in, y + h - in}}) {
        EXPECT_TRUE(board_green(at(px, py))) << "no board inside at " << px << "," << py;
    }
    for (auto [px, py] : {std::pair{x - out, cy}, {cx, y - out}, {cx, y + h + out}}) {
        EXPECT_FALSE(board_green(at(px, py))) << "board spills out at " << px << "," << py;
    }
}

TEST(Pictures, BoardsLieOnTheBoardLinkRectangles) {
    auto phone = picture("assets/classroom_android_extended.png");
    ASSERT_TRUE(phone);
    expect_board_on(*phone, 350, 955, 675, 165);
    // the desktop tap area: 180 .. 515 of a 540-wide picture, from 608 to 540 rows above the bottom
    auto desk = picture("assets/classroom_screen.png");
    ASSERT_TRUE(desk);
    const double k = desk->width / 540.0;
    expect_board_on(*desk, 180 * k, desk->height - 608, 335 * k, 68);
}

// Loads a sound the way the game's mixer does and returns its length in seconds and its peak.
struct SoundFacts {
    double seconds = 0.0;
    double peak = 0.0;
    double tail_peak = 0.0;  // over the last 20 ms
};

class Sounds : public ::testing::Test {
protected:
    // Only decoding is looked at, so no sound card is wanted whatever the environment says.
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    static SoundFacts facts(const char* path) {
        SoundFacts f;
        Mix_Chunk* chunk = Mix_LoadWAV(path);
        EXPECT_TRUE(chunk) << path << ": " << Mix_GetError();
        if (!chunk) return f;
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        const auto* s = reinterpret_cast<const Sint16*>(chunk->abuf);
        const std::size_t n = chunk->alen / sizeof(Sint16);
        const std::size_t tail = static_cast<std::size_t>(0.02 * rate * channels);
        for (std::size_t i = 0; i < n; ++i) {
            const double v = std::abs(s[i] / 32768.0);
            f.peak = std::max(f.peak, v);
            if (i + tail >= n) f.tail_peak = std::max(f.tail_peak, v);
        }
        f.seconds = static_cast<double>(n) / channels / rate;
        Mix_FreeChunk(chunk);
        return f;
    }
};

TEST_F(Sounds, CatchIsShortAndQuietEnoughToOverlapEightTimes) {
    const SoundFacts f = facts("assets/audio/catch.mp3");
    EXPECT_GT(f.seconds, 0.1);
    EXPECT_LT(f.seconds, 0.4);
    EXPECT_GT(f.peak, 0.1);   // audible
    EXPECT_LT(f.peak, 0.5);   // at most -6 dBFS, headroom for eight plays at once
    EXPECT_LT(f.tail_peak, 0.02);
}

TEST_F(Sounds, MoggStingLastsTwoToFourSecondsAndEndsInSilence) {
    const SoundFacts f = facts("assets/audio/mogged.ogg");
    EXPECT_GE(f.seconds, 2.0);
    EXPECT_LE(f.seconds, 4.0);
    EXPECT_GT(f.peak, 0.3);
    EXPECT_LT(f.tail_peak, 0.02);  // the round ends when it does: no cut-off mid-note
}

TEST(ExplosionClip, IsPortraitTheoraWithVorbisThatPlaysThroughAndEndsDark) {
    const char* path = "assets/video/explosion.ogv";
    EXPECT_LT(std::filesystem::file_size(path), 1536u * 1024u);
    ClipDecoder clip;
    std::string error;
    ASSERT_TRUE(clip.open(path, error)) << error;
    const ClipInfo& info = clip.info();
    EXPECT_EQ(info.width, 432);
    EXPECT_EQ(info.height, 756);
    EXPECT_TRUE(info.has_audio);
    EXPECT_GE(info.length, 2.8);
    EXPECT_LE(info.length, 4.0);

    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(info.width) * info.height * 4);
    auto mean_luma = [&] {
        double sum = 0.0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) sum += 0.3 * rgba[i] + 0.59 * rgba[i + 1] + 0.11 * rgba[i + 2];
        return sum / static_cast<double>(rgba.size() / 4);
    };
    double start = 0.0, end = 0.0, last_end = 0.0, first_luma = -1.0, last_luma = -1.0;
    int pictures = 0;
    for (;;) {
        const auto got = clip.next_picture(rgba.data(), start, end);
        if (got == ClipDecoder::Picture::End) break;
        last_end = end;
        if (got == ClipDecoder::Picture::New) {
            ++pictures;
            last_luma = mean_luma();
            if (first_luma < 0) first_luma = last_luma;
        }
    }
    EXPECT_GT(pictures, 60);
    EXPECT_GE(last_end, 2.7);  // the game requires at least 2.7 s of playback
    EXPECT_GT(first_luma, 200.0);  // it opens on the flash
    EXPECT_LT(last_luma, 30.0);    // and ends on a dark frame

    std::vector<float> sound;
    int frames = 0;
    while (int got = clip.next_audio(sound)) frames += got;
    EXPECT_GE(static_cast<double>(frames) / info.audio_rate, 2.7);
}

}  // namespace
}  // namespace mervak
