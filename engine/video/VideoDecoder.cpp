/*
 * Pulls the video stream out of a container file and turns its frames into bottom-up RGBA. Open
 * builds the whole FFmpeg chain inside Impl, fed by two callbacks on a ContentFile, and hands out
 * a decoder only when each stage succeeded. Next then repeats receive, read and send until a frame
 * comes out, and converts that frame. The first end or error sets a flag, after which Next returns
 * false without touching FFmpeg again. Nothing here locks, so calls on one decoder must not
 * overlap.
 */
#include "engine/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstring>

#include "engine/platform/ContentFile.h"

namespace zelv {

namespace {

std::string AvError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// Pictures larger than this are refused before anything is allocated for them.
constexpr int kMaxSide = 4096;
constexpr int kIoBufferBytes = 64 * 1024;

// FFmpeg reads the clip through the content files (an APK's asset on Android).
int ReadPacket(void* opaque, uint8_t* buf, int size) {
  const int64_t n = static_cast<ContentFile*>(opaque)->Read(buf, static_cast<size_t>(size));
  if (n < 0) return AVERROR(EIO);
  // FFmpeg learns of the end through AVERROR_EOF; a plain 0 is not a valid answer from a read
  // callback.
  return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

// With AVSEEK_SIZE in whence FFmpeg asks for the length and nothing moves. AVSEEK_FORCE is masked
// off because it is a hint, not one of the SEEK_SET, SEEK_CUR and SEEK_END origins.
int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<ContentFile*>(opaque);
  if (whence & AVSEEK_SIZE) return file->size();
  return file->Seek(offset, whence & ~AVSEEK_FORCE);
}

}  // namespace

struct VideoDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  double timeBase = 0;
  bool flushing = false;
  bool ended = false;
  std::unique_ptr<ContentFile> file;
  AVIOContext* io = nullptr;
  // Also runs on a half-built Impl, since the FFmpeg free calls accept null. Closing the format
  // leaves a caller's own pb alone, so io is freed by hand afterwards, and its buffer through
  // io->buffer because FFmpeg may have replaced the one from Open. The file member outlives this
  // body, so the callbacks' pointer stays valid until the end.
  ~Impl() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<VideoDecoder> {
    if (error) *error = path + ": " + why;
    return nullptr;
  };
  std::unique_ptr<VideoDecoder> d(new VideoDecoder());
  d->impl_ = std::make_unique<Impl>();
  Impl& m = *d->impl_;
  std::string why;
  m.file = ContentFile::Open(path, &why);
  if (!m.file) {
    if (error) *error = why;
    return nullptr;
  }
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (!buffer) return fail("out of memory");
  m.io = avio_alloc_context(buffer, kIoBufferBytes, 0, m.file.get(), ReadPacket, nullptr, SeekPacket);
  if (!m.io) {
    // The buffer passes to the I/O context only when that exists, so this path still has to free
    // it.
    av_free(buffer);
    return fail("out of memory");
  }
  m.format = avformat_alloc_context();
  if (!m.format) return fail("out of memory");
  // Must be set before the open call: with pb in place FFmpeg reads through the callbacks instead
  // of opening the path itself.
  m.format->pb = m.io;
  // On failure the format context is freed and set to null; the reader stays ours.
  int rc = avformat_open_input(&m.format, path.c_str(), nullptr, nullptr);
  if (rc < 0) return fail(AvError(rc));
  rc = avformat_find_stream_info(m.format, nullptr);
  if (rc < 0) return fail(AvError(rc));
  const AVCodec* decoder = nullptr;
  m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (m.stream < 0 || !decoder) return fail("no video stream that can be decoded");
  AVStream* st = m.format->streams[m.stream];
  m.codec = avcodec_alloc_context3(decoder);
  if (!m.codec) return fail("out of memory");
  rc = avcodec_parameters_to_context(m.codec, st->codecpar);
  if (rc < 0) return fail(AvError(rc));
  rc = avcodec_open2(m.codec, decoder, nullptr);
  if (rc < 0) return fail(AvError(rc));
  // 4096 x 4096 still passes and makes a 64 MiB RGBA picture; a width of 4097 is refused.
  if (m.codec->width <= 0 || m.codec->height <= 0 || m.codec->width > kMaxSide || m.codec->height > kMaxSide)
    return fail("unsupported picture size " + std::to_string(m.codec->width) + " x " + std::to_string(m.codec->height));
  m.packet = av_packet_alloc();
  m.frame = av_frame_alloc();
  if (!m.packet || !m.frame) return fail("out of memory");
  m.timeBase = av_q2d(st->time_base);
  d->width_ = m.codec->width;
  d->height_ = m.codec->height;
  // Stream durations count in the stream's own time base: 900000 ticks of 1/90000 give 10 seconds.
  // The container's duration counts in microseconds and is the fallback; with neither, duration_
  // stays 0.
  if (st->duration > 0) d->duration_ = static_cast<double>(st->duration) * m.timeBase;
  else if (m.format->duration > 0) d->duration_ = static_cast<double>(m.format->duration) / AV_TIME_BASE;
  return d;
}

bool VideoDecoder::Next(std::vector<uint8_t>& rgba, double& seconds, std::string* error) {
  Impl& m = *impl_;
  while (!m.ended) {
    int rc = avcodec_receive_frame(m.codec, m.frame);
    if (rc == 0) {
      // width_ and height_ were fixed in Open and callers size their pictures by them, so a change
      // in mid-stream ends decoding.
      if (m.frame->width != width_ || m.frame->height != height_) {
        if (error) *error = "the picture size changed in the stream";
        m.ended = true;
        return false;
      }
      m.sws = sws_getCachedContext(m.sws, width_, height_, static_cast<AVPixelFormat>(m.frame->format), width_,
                                   height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!m.sws) {
        if (error) *error = "no conversion from the stream's pixel format";
        m.ended = true;
        return false;
      }
      rgba.resize(static_cast<size_t>(width_) * height_ * 4);
      // Written bottom row first: the destination starts at the last row and steps back.
      const int stride = width_ * 4;
      // For a 4 x 2 picture the stride is 16: the top row goes to bytes 16 to 31, the bottom row
      // to bytes 0 to 15.
      uint8_t* dst[4] = {rgba.data() + static_cast<size_t>(height_ - 1) * stride, nullptr, nullptr, nullptr};
      int dstStride[4] = {-stride, 0, 0, 0};
      sws_scale(m.sws, m.frame->data, m.frame->linesize, 0, height_, dst, dstStride);
      const int64_t pts = m.frame->best_effort_timestamp;
      seconds = pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * m.timeBase;
      av_frame_unref(m.frame);
      return true;
    }
    if (rc == AVERROR_EOF) {
      m.ended = true;
      return false;
    }
    if (rc != AVERROR(EAGAIN)) {
      if (error) *error = AvError(rc);
      m.ended = true;
      return false;
    }
    // Nothing is left to feed once the flush has begun, so a decoder that still asks for input
    // counts as finished.
    if (m.flushing) {
      m.ended = true;
      return false;
    }
    // The decoder wants more input.
    rc = av_read_frame(m.format, m.packet);
    if (rc == AVERROR_EOF) {
      // The null packet starts draining: frames the decoder held back for reordering come out of
      // the following receive calls until it reports AVERROR_EOF.
      m.flushing = true;
      avcodec_send_packet(m.codec, nullptr);
      continue;
    }
    if (rc < 0) {
      if (error) *error = AvError(rc);
      m.ended = true;
      return false;
    }
    if (m.packet->stream_index == m.stream) {
      rc = avcodec_send_packet(m.codec, m.packet);
      if (rc < 0 && rc != AVERROR(EAGAIN)) {
        av_packet_unref(m.packet);
        if (error) *error = AvError(rc);
        m.ended = true;
        return false;
      }
    }
    av_packet_unref(m.packet);
  }
  return false;
}

}  // namespace zelv
