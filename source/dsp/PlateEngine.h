#pragma once

namespace quorvel
{
// The plate reverb's whole state; built for one sample rate by prepareToPlay.
class PlateEngine
{
};
} // namespace quorvel
