#pragma once
// The impact ids the game fires and the kinds an impact row can name. Which asset an id plays is
// data (the "impact" table); only the ids are fixed here.
namespace sol {

struct ImpactGlobals {
    static constexpr int BGMusic_1 = 1001;
    static constexpr int SoundBtnClick = 1100;
    static constexpr int SoundReset = 1101;
    static constexpr int SoundSendCard = 1102;
    static constexpr int SoundCardRevealed = 1103;
    static constexpr int SoundDragUp = 1104;
    static constexpr int SoundDragDown = 1105;
    static constexpr int SoundMoveCard = 1106;
    static constexpr int SoundMoveToResult = 1107;
    static constexpr int SoundShake = 1108;
    static constexpr int SoundHint = 1109;
    static constexpr int SoundUndo = 1110;
    static constexpr int SoundWin = 1111;
    static constexpr int ParticleFireWork = 1203;
    static constexpr int ParticleRibbon = 1204;
};

enum class ImpactType { Particle = 1, Audio = 2, Anim = 4 };
enum class ImpactSTypeParticle { Local = 1, Global = 2 };
enum class ImpactSTypeAudio { Music = 1, Sound = 2 };
enum class ImpactSTypeAnim { Local = 1, Global = 2 };
// Where a particle or an animation draws: the table's background effect layer, or the top layer
// of the theme preview.
enum class ImpactShowPlace { ParticleBgLayer = 1, TopLayer = 2 };

}  // namespace sol
