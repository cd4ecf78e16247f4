// Fixed paths of the route table: the sign-in page and the start page for guests and after sign-in.
export const LOGIN_PATH = '/user/login'
export const guestHomePath = '/ai-asset-analysis'
