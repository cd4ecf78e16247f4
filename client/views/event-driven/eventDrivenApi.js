// The calendar read of the event-driven page, one request for the shared HTTP client; the page
// decides which replies it accepts.
import request from '@/core/request'

// The service gathers a week from its calendar source on demand.
const CALENDAR_TIMEOUT_MS = 45000

export function getEventCalendar (start, end) {
  return request({ url: '/api/event-driven/calendar', method: 'get', params: { start, end }, timeout: CALENDAR_TIMEOUT_MS })
}
