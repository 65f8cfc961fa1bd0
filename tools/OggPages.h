#pragma once
// One logical Ogg stream: takes the packets of an encoder and keeps the pages
// they fill, each with its granule position, for writing or interleaving.

#include <ogg/ogg.h>

#include <string>
#include <vector>

namespace vorel {

struct OggPage {
    std::string bytes;
    ogg_int64_t granule = 0;
};

class OggPages {
public:
    explicit OggPages(int serial);
    ~OggPages();
    OggPages(const OggPages&) = delete;
    OggPages& operator=(const OggPages&) = delete;

    void add(ogg_packet& packet);
    // Ends the current page after the packets added so far.
    void flush();
    // Ends the stream's last page and hands over every page, oldest first.
    std::vector<OggPage> finish();

    // Pages made so far, oldest first; taking them leaves none.
    std::vector<OggPage> take();

private:
    void keep(const ogg_page& page);

    ogg_stream_state stream;
    std::vector<OggPage> pages;
};

// The bytes of the pages one after the other.
std::string joinPages(const std::vector<OggPage>& pages);

} // namespace vorel
