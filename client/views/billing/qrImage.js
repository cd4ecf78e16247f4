// Draws a payment text as a QR image in the page itself: the text never leaves the client.
import QRCode from 'qrcode'

export const QR_SIZE = 220

export function qrDataUrl (text) {
  return QRCode.toDataURL(String(text), { width: QR_SIZE, margin: 1, errorCorrectionLevel: 'M' })
}
