// SCSI pass-through of the 128-byte request block over SG_IO, and the medium
// test over BLKGETSIZE64.

#include <linux/fs.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/storage/linux_storage.h"

namespace platform {
namespace {

constexpr size_t kHeaderSize = 44;  // the request block's header, CDB included
constexpr size_t kCdbOffset = 28;
constexpr size_t kMaxCdb = 16;
// host_status and driver_status values (the kernel's DID_* and DRIVER_*
// codes, which user space headers do not carry). driver_status keeps the
// driver byte in its low nibble and a suggestion in the high one.
constexpr unsigned kHostOk = 0x00;
constexpr unsigned kHostTimedOut = 0x03;     // DID_TIME_OUT
constexpr unsigned kDriverByteMask = 0x0F;
constexpr unsigned kDriverTimedOut = 0x06;   // DRIVER_TIMEOUT
constexpr unsigned kDriverSense = 0x08;      // only says that sense data came back

uint32_t Le32(const RequestBlock& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

// A region of the block that lies after the header and inside the block.
bool FitsAfterHeader(uint32_t offset, uint32_t length) {
  return offset >= kHeaderSize && offset <= kRequestBlockSize &&
         length <= kRequestBlockSize - offset;
}

}  // namespace

// Kernels since 5.13 report a command that timed out (and whose abort went
// through) as DID_TIME_OUT; older ones gave DRIVER_TIMEOUT after error
// recovery had run out. Either way the device gave no answer.
SgTransport ClassifySgTransport(unsigned hostStatus, unsigned driverStatus) {
  SgTransport transport;
  transport.timedOut =
      hostStatus == kHostTimedOut || (driverStatus & kDriverByteMask) == kDriverTimedOut;
  transport.ok = hostStatus == kHostOk && (driverStatus & ~kDriverSense) == 0;
  return transport;
}

LinuxVolume::LinuxVolume(int fd) : m_fd(fd) {}

LinuxVolume::~LinuxVolume() {
  if (m_fd >= 0) close(m_fd);
}

PassThroughResult LinuxVolume::PassThrough(RequestBlock& block) {
  PassThroughResult result;
  const uint8_t cdbLength = block[6];
  const uint8_t senseLength = block[7];
  const uint8_t dataIn = block[8];
  const uint32_t dataLength = Le32(block, 12);
  const uint32_t timeoutSeconds = Le32(block, 16);
  const uint32_t dataOffset = Le32(block, 20);
  const uint32_t senseOffset = Le32(block, 24);
  // Offsets come from the caller's block: check them before any pointer is
  // made from them, so the device can never write outside the data and sense
  // areas of the block.
  if (block[0] + 256 * block[1] != kHeaderSize || cdbLength == 0 || cdbLength > kMaxCdb ||
      !FitsAfterHeader(dataOffset, dataLength) || !FitsAfterHeader(senseOffset, senseLength) ||
      dataIn > 1) {
    return result;
  }

  // The transfer runs through buffers of our own: only the bytes the device
  // actually moved are copied into the block, never a bounce buffer's rest.
  uint8_t cdb[kMaxCdb] = {};
  uint8_t data[kRequestBlockSize] = {};
  uint8_t sense[kRequestBlockSize] = {};
  std::memcpy(cdb, &block[kCdbOffset], cdbLength);
  if (dataIn == 0) std::memcpy(data, &block[dataOffset], dataLength);

  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.dxfer_direction =
      dataLength == 0 ? SG_DXFER_NONE : (dataIn ? SG_DXFER_FROM_DEV : SG_DXFER_TO_DEV);
  io.cmd_len = cdbLength;
  io.mx_sb_len = senseLength;
  io.dxfer_len = dataLength;
  io.dxferp = data;
  io.cmdp = cdb;
  io.sbp = sense;
  io.timeout = timeoutSeconds > UINT_MAX / 1000 ? UINT_MAX : timeoutSeconds * 1000;
  if (ioctl(m_fd, SG_IO, &io) != 0) return result;

  result.called = true;
  result.scsiStatus = io.status;
  block[2] = io.status;
  const SgTransport transport = ClassifySgTransport(io.host_status, io.driver_status);
  result.transportOk = transport.ok;
  result.timedOut = transport.timedOut;
  const int resid = std::clamp(io.resid, 0, int(dataLength));
  result.transferred = dataLength - uint32_t(resid);
  if (dataIn == 1) std::memcpy(&block[dataOffset], data, result.transferred);
  std::memcpy(&block[senseOffset], sense, std::min<size_t>(io.sb_len_wr, senseLength));
  return result;
}

bool LinuxVolume::QueryGeometry() {
  uint64_t size = 0;
  return ioctl(m_fd, BLKGETSIZE64, &size) == 0 && size > 0;
}

}  // namespace platform
