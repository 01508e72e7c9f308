#pragma once
// Encodes frames drawn on SDL surfaces into a VP8 WebM file with libavcodec.
#include <functional>
#include <string>

#include "tools/artgen/canvas.h"

namespace artgen {

struct VideoFormat {
    int width = 0, height = 0;
    int fps = 24;
    int frames = 0;
    int bitRate = 1'500'000;  // ceiling; quality mode picks less for calm pictures
};

// `draw` paints frame i (0-based) over the whole canvas; it runs on several threads at once, one
// canvas each. False with the reason on failure; the file is only in place when it succeeded.
bool EncodeWebm(const std::string& path, const VideoFormat& format,
                const std::function<void(Canvas&, int)>& draw, std::string* error);

}  // namespace artgen
