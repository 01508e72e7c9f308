/*
 * Writes small bundle files under root_, opens them with the hash the test expects, and checks
 * what they serve or why they are refused. In the bundle tests WriteBundle produces the zip and
 * returns its content hash, AssetBundle::Open compares manifest, content and expected hash, and
 * LoadAsset then decodes entries by name and type. The remaining tests cover the pieces around
 * that path: the JSON depth limit, the cache of packaged resources, and the digest used for
 * hashes. Refusals are reported as a null result with an error text or log line, so the tests
 * check the reason along with the failure.
 */
#include "assets_fixture.h"

using namespace assets_test;
using engine::assets::AssetBundle;
using engine::assets::AssetType;

namespace {

class BundleFormatTest : public AssetsTest {
protected:
    // The atlas names tex.png as its texture, so that entry has to stay in the list for the atlas
    // to load. Sprite "a" has a border and "b" has none, which covers the optional field. Adding
    // an entry here changes the counts expected from LoadAllAssets.
    std::vector<FileSpec> Files() {
        std::string atlas =
            R"({"texture":"tex.png","sprites":[{"name":"a","x":0,"y":0,"w":4,"h":4,"border":[1,2,3,4]},
                                                          {"name":"b","x":4,"y":0,"w":4,"h":4}]})";
        return {{"note.txt", "text", "note.txt", "hello"},
                {"tex.png", "texture", "tex.png", SmallPng()},
                {"ui.spriteatlas", "atlas", "ui.spriteatlas", atlas}};
    }
};

TEST_F(BundleFormatTest, OpensAndServesAssetsByNameAndType) {
    auto path = root_ / "b";
    std::string hash = WriteBundle(path, "b", Files());
    std::string error;
    auto bundle = AssetBundle::Open(path, hash, &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->name(), "b");
    EXPECT_EQ(bundle->hash(), hash);

    EXPECT_EQ(TextOf(bundle->LoadAsset("note.txt")), "hello");
    EXPECT_FALSE(bundle->LoadAsset("missing.txt"));
    // The name exists, so a null result here comes from the type check and not from the lookup.
    EXPECT_FALSE(bundle->LoadAsset("note.txt", AssetType::Texture)) << "a text is not a texture";

    auto tex = engine::assets::As<engine::assets::TextureAsset>(bundle->LoadAsset("tex.png"));
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->texture->width(), 8);
    // The same entry is asked for under another type: the sprite's rect then covers the full 8
    // pixel width of the picture.
    auto sprite =
        engine::assets::As<engine::assets::SpriteAsset>(bundle->LoadAsset("tex.png", AssetType::Sprite));
    ASSERT_TRUE(sprite) << "a texture also serves as a whole sprite";
    EXPECT_EQ(sprite->sprite->rect.width, 8);

    auto atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(bundle->LoadAsset("ui.spriteatlas"));
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->spriteCount(), 2);
    // This compares pointers, not pixels: the atlas must reuse the texture object already loaded
    // for tex.png instead of decoding a second copy.
    EXPECT_EQ(atlas->texture, tex->texture) << "atlas and texture share one texture";
    // The border list is [1,2,3,4] and its second number is the bottom edge, hence 2.
    EXPECT_EQ(atlas->GetSprite("a")->borderBottom, 2);
    EXPECT_EQ(atlas->GetSprite("b")->rect.x, 4);

    EXPECT_EQ(bundle->LoadAllAssets(AssetType::Text).size(), 1u);
    // Three entries give three assets: the texture counts once, although it can also be served as
    // a sprite.
    EXPECT_EQ(bundle->LoadAllAssets().size(), 3u);

    // Assets taken before an unload stay usable; the bundle serves nothing more.
    auto note = bundle->LoadAsset("note.txt");
    bundle->Unload();
    EXPECT_EQ(TextOf(note), "hello");
    EXPECT_EQ(atlas->GetSprite("a")->texture->width(), 8);
    EXPECT_FALSE(bundle->LoadAsset("note.txt"));
}

// Each case damages one thing and names a part of the error it must cause. Checking the text
// matters because a bundle refused for some other reason would otherwise pass unnoticed.
TEST_F(BundleFormatTest, RefusesDamagedOrForeignBundles) {
    struct Case {
        const char* what;
        std::function<std::string(const std::filesystem::path&)> write;  // returns the expected hash
        const char* errorPart;
    };
    const std::vector<Case> cases = {
        {"manifest hash differs from the content",
         [&](const auto& p) {
             // The fourth argument replaces the hash stored in the manifest, so the zip is well
             // formed but disagrees with itself.
             WriteBundle(p, "b", Files(), std::string("0123"));
             return std::string();
         },
         "differs"},
        {"content differs from the expected hash",
         [&](const auto& p) {
             // This bundle is consistent; the mismatch is with the hash the caller passes to Open,
             // "ffff".
             WriteBundle(p, "b", Files());
             return std::string("ffff");
         },
         "expected"},
        {"manifest is not JSON",
         [&](const auto& p) {
             // The fifth argument replaces the whole manifest text, while the files are still
             // written as usual.
             WriteBundle(p, "b", Files(), std::nullopt, "{oops");
             return std::string();
         },
         "parse"},
        {"manifest lists a file the zip lacks",
         [&](const auto& p) {
             // The file list is empty, so gone.txt exists in the manifest alone. The error has to
             // be about the missing file even though "x" is not the content's hash either.
             WriteBundle(
                 p, "b", {}, std::nullopt,
                 R"({"name":"b","hash":"x","assets":[{"name":"n","type":"text","file":"gone.txt"}]})");
             return std::string();
         },
         "missing file"},
        {"manifest names an unknown type",
         [&](const auto& p) {
             WriteBundle(p, "b", {}, std::nullopt,
                         R"({"name":"b","hash":"x","assets":[{"name":"n","type":"blob","file":"n"}]})");
             return std::string();
         },
         "unknown asset type"},
        {"not a zip at all",
         [&](const auto& p) {
             engine::platform::WriteFileAtomic(p, "plain text");
             return std::string();
         },
         "zip"},
        {"manifest nested beyond reason",
         [&](const auto& p) {
             // The brackets are balanced, so this is valid JSON apart from its depth. It must end
             // as a parse error, not exhaust the stack.
             WriteBundle(p, "b", Files(), std::nullopt,
                         R"({"name":"b","hash":"x","assets":[],"x":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}");
             return std::string();
         },
         "parse"},
    };
    for (const auto& c : cases) {
        // All cases share one path, so each write replaces the bundle of the case before it.
        auto path = root_ / "case";
        std::string expected = c.write(path);
        std::string error;
        EXPECT_FALSE(AssetBundle::Open(path, expected, &error)) << c.what;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
    }
}

// Only PNG pictures decode: a vector drawing or another format in a bundle (under any name) is
// refused with a log line, never handed to a general image loader.
TEST_F(BundleFormatTest, PicturesOtherThanPngAreRefusedWithALogLine) {
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4096" height="4096"><circle r="9"/></svg>)";
    // Starts and ends with the JPEG markers FF D8 and FF D9 but holds zeros between them. The
    // count constructor is needed for the filler, since a literal would stop at the first zero
    // byte.
    const std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string(60, '\0') + "\xFF\xD9";
    const std::string atlas = R"({"texture":"drawing.svg","sprites":[{"name":"a","x":0,"y":0,"w":4,"h":4}]})";
    auto path = root_ / "b";
    // icon.png holds SVG text behind a .png name, so the format has to be judged from the bytes
    // and not from the extension.
    std::string hash = WriteBundle(path, "b",
                                   {{"icon.png", "texture", "icon.png", svg},
                                    {"drawing.svg", "texture", "drawing.svg", svg},
                                    {"photo.jpg", "texture", "photo.jpg", jpeg},
                                    {"cells.spriteatlas", "atlas", "cells.spriteatlas", atlas},
                                    {"good.png", "texture", "good.png", SmallPng()}});
    std::string error;
    auto bundle = AssetBundle::Open(path, hash, &error);
    // Opening succeeds despite the bad pictures: they are decoded when an asset is loaded, so one
    // bad entry does not cost the whole bundle.
    ASSERT_TRUE(bundle) << error;
    std::vector<std::string> errors;
    // The message arrives as a view, so it is copied into a string that can be read after the
    // callback returns.
    const int token = engine::AddLogListener([&](engine::LogKind kind, std::string_view m, std::string_view) {
        if (kind == engine::LogKind::Error) errors.emplace_back(m);
    });
    for (const char* name : {"icon.png", "drawing.svg", "photo.jpg"}) {
        // Cleared for each name, so errors[0] below belongs to the current file and not to the
        // previous one.
        errors.clear();
        EXPECT_FALSE(bundle->LoadAsset(name)) << name;
        EXPECT_FALSE(bundle->LoadAsset(name, AssetType::Sprite)) << name;
        ASSERT_FALSE(errors.empty()) << name;
        EXPECT_NE(errors[0].find("not a PNG image"), std::string::npos) << errors[0];
    }
    EXPECT_FALSE(bundle->LoadAsset("cells.spriteatlas")) << "an atlas over a drawing";
    EXPECT_TRUE(bundle->LoadAsset("good.png")) << "the rest of the bundle still serves";
    engine::RemoveLogListener(token);
}

TEST(AssetJsonTest, DocumentsNestedBeyondReasonAreRefusedNotRecursedInto) {
    // Templates are copied and walked recursively; a deep one from a download must not get there.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // One object around 100000 arrays gives a depth of 100001.
    const std::string nested = "{\"name\":\"A\",\"x\":" + deep + "}";
    for (auto type : {engine::assets::AssetType::Prefab, engine::assets::AssetType::Animator,
                      engine::assets::AssetType::Atlas}) {
        std::string why;
        EXPECT_FALSE(engine::assets::DecodeAsset(
            type, type, "deep", std::vector<uint8_t>(nested.begin(), nested.end()), {}, &why));
        EXPECT_FALSE(why.empty());
    }
    EXPECT_TRUE(engine::assets::ParseJson(nested).is_discarded());
    // Brackets inside strings do not count; a sound document at the limit parses.
    EXPECT_FALSE(engine::assets::ParseJson("{\"s\":\"" + std::string(1000, '[') + "\\\"\"}").is_discarded());
    // The limit is inclusive: exactly kMaxJsonDepth nested arrays parse, and one more is
    // discarded.
    const int limit = engine::assets::kMaxJsonDepth;
    EXPECT_FALSE(engine::assets::ParseJson(std::string(limit, '[') + std::string(limit, ']')).is_discarded());
    EXPECT_TRUE(
        engine::assets::ParseJson(std::string(limit + 1, '[') + std::string(limit + 1, ']')).is_discarded());
}

TEST_F(BundleFormatTest, BuiltinResourcesStayInsideTheirFolderAndUnloadWhatNobodyHolds) {
    auto dir = root_ / "package" / "resources" / "ui";
    std::filesystem::create_directories(dir);
    engine::platform::WriteFileAtomic(dir / "hello.txt", "hi");
    // From package/resources, the path ui/../../secret.txt leads to this file. Because it exists,
    // a null result below shows that the path was refused rather than not found.
    engine::platform::WriteFileAtomic(root_ / "package" / "secret.txt", "no");

    auto held = engine::assets::BuiltinResources::Load("ui/hello.txt");
    EXPECT_EQ(TextOf(held), "hi");
    // Equal pointers show that the second load came from the cache.
    EXPECT_EQ(engine::assets::BuiltinResources::Load("ui/hello.txt"), held) << "loaded once, shared";
    EXPECT_FALSE(engine::assets::BuiltinResources::Load("ui/../../secret.txt"));
    EXPECT_FALSE(engine::assets::BuiltinResources::Load("/etc/passwd"));
    EXPECT_FALSE(engine::assets::BuiltinResources::Load("ui/absent.txt"));

    EXPECT_EQ(engine::assets::BuiltinResources::UnloadUnusedAssets(), 0) << "still held";
    // Dropping the last outside reference makes the entry unused. The next unload returns 1, the
    // number released, so the failed loads above left nothing to count.
    held.reset();
    EXPECT_EQ(engine::assets::BuiltinResources::UnloadUnusedAssets(), 1);
    EXPECT_EQ(engine::assets::BuiltinResources::CachedCount(), 0);
}

TEST(ContentDigestTest, Sha256KnownAnswers) {
    // A new Sha256 is made per call, so no state carries over from one input to the next.
    auto hex = [](std::string_view s) {
        engine::assets::Sha256 sha;
        sha.Update(s.data(), s.size());
        auto d = sha.Finish();
        return engine::assets::ToHex(d.data(), d.size());
    };
    EXPECT_EQ(hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 1000 bytes span 15 full blocks of 64 and a rest of 40, which exercises the block loop and
    // the padding. The first 16 hex digits stand for 8 bytes of the digest.
    EXPECT_EQ(hex(std::string(1000, 'a')).substr(0, 16), "41edece42d63e8d9");
    // Order of entries does not matter; content does.
    EXPECT_EQ(engine::assets::BundleContentHash({{"a", "1"}, {"b", "2"}}),
              engine::assets::BundleContentHash({{"b", "2"}, {"a", "1"}}));
    EXPECT_NE(engine::assets::BundleContentHash({{"a", "1"}}),
              engine::assets::BundleContentHash({{"a", "2"}}));
}

}  // namespace
