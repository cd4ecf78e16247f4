// The image captcha of the sign-in page: the password form's row and the dialog before a code
// is e-mailed both show a pair fetched here.
import { getCaptcha } from '@/core/api/authApi'
import { isSuccess } from '@/core/envelope'
import { plainText } from '@/core/utils/textReads'

// Resolves with { id, image }; both are empty when the server has no captcha to give.
export async function fetchCaptcha () {
  try {
    const res = await getCaptcha()
    const data = isSuccess(res) ? res.data : null
    if (!data || data.captcha_enabled === false) return { id: '', image: '' }
    return { id: plainText(data.captcha_id), image: typeof data.captcha_image === 'string' ? data.captcha_image : '' }
  } catch (e) {
    console.error('Failed to fetch captcha:', e)
    return { id: '', image: '' }
  }
}
