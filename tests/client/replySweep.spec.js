// The sweeps' support itself: a fault here would let every sweep pass a page that shows raw values.
import { describe, it, expect } from 'vitest'
import { mount } from '@vue/test-utils'
import request from '@/core/request'
import { serveReplies, inTurn, withStatus, onPage, pageSteps, sweepFrame } from './replySweep'

sweepFrame({ timers: false })

describe('the sweeps\' support', () => {
  it('reads the document, a page not attached to it, and the titles of tooltips not opened', async () => {
    document.body.innerHTML = '<div class="ant-message">已保存 NaN</div>'
    const Page = {
      render: (h) => h('div', [h('p', '到期 Invalid Date'), h('a-tooltip', { props: { title: '1e+21' } }, [h('span', '价')]), h('p', '{}')])
    }
    const wrapper = onPage(mount(Page))
    const { reached, found, look } = pageSteps(wrapper)
    await look('opened')
    expect(reached).toEqual(['opened'])
    expect(found.map((hit) => hit.split(':')[0])).toEqual(expect.arrayContaining([
      'opened | NaN', 'opened | Invalid Date', 'opened | exponent form', 'opened | written record or list'
    ]))
  })

  it('answers each route, in turn where asked, with the status given, and lists what no route names', async () => {
    const served = serveReplies([
      ['get', '/api/a', { code: 1, data: { n: 1 } }],
      ['post', /\/api\/b\//, inTurn({ code: 1 }, withStatus(400, { code: 400, msg: 'refused' }))],
      ['get', '/api/c', new Error('Network Error')]
    ])
    const answer = (p) => p.then((res) => [200, res], (error) => [error.response ? error.response.status : error.message, error.response && error.response.data])
    expect(await answer(request.get('/api/a'))).toEqual([200, { code: 1, data: { n: 1 } }])
    const posts = []
    for (let i = 0; i < 3; i++) posts.push(await answer(request.post('/api/b/7')))
    expect(posts.map(([status]) => status)).toEqual([200, 400, 400])
    expect((await answer(request.get('/api/c')))[0]).toBe('Network Error')
    expect((await answer(request.get('/api/d')))[0]).toBe(404)
    expect(served.unmatched).toEqual(['GET /api/d'])
  })
})
