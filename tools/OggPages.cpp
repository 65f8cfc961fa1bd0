/*
 * Wraps libogg's stream state. add feeds a packet in and keeps every page libogg completes, while
 * flush forces out the pending partial page. Each page is copied, header and body joined, into an
 * owned OggPage. finish flushes and then hands over the list.
 */
#include "tools/OggPages.h"

#include <utility>

namespace vorel {

OggPages::OggPages(int serial)
{
    ogg_stream_init(&stream, serial);
}

OggPages::~OggPages()
{
    ogg_stream_clear(&stream);
}

void OggPages::keep(const ogg_page& page)
{
    OggPage kept;
    // The page's header and body point into libogg's buffers, which later stream calls reuse, so
    // they are copied at once.
    kept.bytes.assign(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    kept.bytes.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    kept.granule = ogg_page_granulepos(&page);
    pages.push_back(std::move(kept));
}

void OggPages::add(ogg_packet& packet)
{
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) != 0)
        keep(page);
}

void OggPages::flush()
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        keep(page);
}

std::vector<OggPage> OggPages::finish()
{
    flush();
    return take();
}

std::vector<OggPage> OggPages::take()
{
    // exchange leaves the list empty, so the next take returns only newer pages.
    return std::exchange(pages, {});
}

std::string joinPages(const std::vector<OggPage>& pages)
{
    std::string bytes;
    for (const OggPage& page : pages)
        bytes += page.bytes;
    return bytes;
}

} // namespace vorel
