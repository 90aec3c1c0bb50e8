// Keeps the platform library non-empty while its units are added.
namespace kelo::platform {
int platform_layer_version() { return 1; }
}  // namespace kelo::platform
