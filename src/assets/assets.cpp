// The embedded assets are generated at build time into ${build}/gen; this file keeps the
// library non-empty when no generator is present.
namespace assets {}
