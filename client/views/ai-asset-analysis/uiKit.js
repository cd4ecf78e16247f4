// The UI-kit components the analysis workspace draws, imported one by one with their styles.
import Vue from 'vue'
import Alert from 'ant-design-vue/es/alert'
import Button from 'ant-design-vue/es/button'
import Card from 'ant-design-vue/es/card'
import Empty from 'ant-design-vue/es/empty'
import Icon from 'ant-design-vue/es/icon'
import Input from 'ant-design-vue/es/input'
import InputNumber from 'ant-design-vue/es/input-number'
import List from 'ant-design-vue/es/list'
import Modal from 'ant-design-vue/es/modal'
import Popconfirm from 'ant-design-vue/es/popconfirm'
import Radio from 'ant-design-vue/es/radio'
import Select from 'ant-design-vue/es/select'
import Spin from 'ant-design-vue/es/spin'
import Tabs from 'ant-design-vue/es/tabs'
import Tag from 'ant-design-vue/es/tag'
import Tooltip from 'ant-design-vue/es/tooltip'
import 'ant-design-vue/es/alert/style'
import 'ant-design-vue/es/button/style'
import 'ant-design-vue/es/card/style'
import 'ant-design-vue/es/empty/style'
import 'ant-design-vue/es/input/style'
import 'ant-design-vue/es/input-number/style'
import 'ant-design-vue/es/list/style'
import 'ant-design-vue/es/modal/style'
import 'ant-design-vue/es/popconfirm/style'
import 'ant-design-vue/es/radio/style'
import 'ant-design-vue/es/select/style'
import 'ant-design-vue/es/spin/style'
import 'ant-design-vue/es/tabs/style'
import 'ant-design-vue/es/tag/style'
import 'ant-design-vue/es/tooltip/style'

export { Modal }

// Installing twice is harmless: the start-up may already have registered some of them.
;[Alert, Button, Card, Empty, Icon, Input, InputNumber, List, Modal, Popconfirm, Radio, Select, Spin, Tabs, Tag, Tooltip]
  .forEach((c) => Vue.use(c))
