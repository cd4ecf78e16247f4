// Component mixins over the `app` module.
import { mapState } from 'vuex'

export const isMobileMixin = {
  computed: {
    ...mapState({ isMobile: (state) => state.app.isMobile })
  }
}

export const languageMixin = {
  computed: {
    ...mapState({ currentLang: (state) => state.app.lang })
  },
  methods: {
    // does not wait: a failed load is handled (and reported) by the action itself
    setLang (lang) {
      this.$store.dispatch('setLang', lang).catch(() => {})
    }
  }
}
